#pragma once

#include "KeptImage.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

class CorvaneAudioProcessor;

// The imaging page's vectorscope: the output's newest samples as dots on a
// half disc (side across, mid up) at a zoom that follows their level, the
// width and correlation read-out over it and the correlation bar beside it.
// It owns the samples it shows and the dot layer they make, reads them from
// the processor's scope history once a frame, and tells which of its areas a
// frame changed. The module display holds one for as long as it lives.
class Vectorscope
{
public:
    // What the scope shows of the imager's parameters and meters.
    struct Readings
    {
        bool soloOn = false;
        int soloBand = 0;
        juce::Colour soloColour; // the soloed band's colour
        float width = 0.0f, corr = 0.0f;
    };

    // level: the scope's running level, which the imaging page keeps; canvas: where the scope's backdrop is kept, with other parts of
    // the display.
    Vectorscope (const CorvaneAudioProcessor& processor, float& level, veldra::KeptCanvas& canvas);

    // Moves the scope on by one frame over the panel: takes the newest samples
    // (none while the imager is off) and follows their level, and adds to
    // changed the areas whose pixels differ from what the scope last showed.
    void advance (juce::Rectangle<float> panel, const Readings& readings, bool enabled, juce::RectangleList<int>& changed);

    // The panel's fill and outline, drawn with the display's frame; they leave
    // out the plot, which the scope's backdrop covers.
    static void paintPanel (juce::Graphics& g, juce::Rectangle<float> panel);
    // What is drawn over the frame: the title and read-out, the plot (backdrop,
    // mono line, dots, labels) and the correlation bar. Until the display's
    // first frame of the page (framed false) the scope shows no samples.
    void paint (juce::Graphics& g, juce::Rectangle<float> panel, const Readings& readings, bool framed);
    // Where paint covers the frame with opaque pixels of its own: the plot,
    // inside the corners of the backdrop's rounded fill, so that the plot is
    // covered even where the backdrop is drawn straight onto the screen.
    static juce::Rectangle<int> opaquelyCoveredArea (juce::Rectangle<float> panel);

private:
    // What the samples give the frame: how many, whether any is audible, mono
    // or not, the zoom and the spread and floor of the dots.
    struct Signal
    {
        int n = 0;
        bool signal = false, mono = false;
        float zoom = 1.0f, k = 0.0f, spread = 1.0f, threshold = 0.0f;
        bool operator== (const Signal&) const = default;

        // Whether a sample is loud enough to draw.
        bool keeps (float l, float rr) const noexcept { return ! (std::max (std::abs (l), std::abs (rr)) < threshold); }

        // A sample's place on the half disc (side, mid), inside radius 0.997.
        juce::Point<float> place (float l, float rr) const noexcept
        {
            auto side = mono ? 0.0f : std::tanh ((l - rr) * 0.70711f * zoom * spread * 0.92f);
            auto mid = juce::jlimit (0.0f, 0.997f, std::tanh (std::abs ((l + rr) * 0.70711f * zoom) * 1.34f));
            const auto radius = std::sqrt (side * side + mid * mid);
            if (radius > 0.997f)
            {
                side *= 0.997f / radius;
                mid *= 0.997f / radius;
            }
            return { side, mid };
        }
    };

    // Where everything of the scope lies in its panel; the paint and the
    // changed areas both take their boxes from it.
    struct Layout
    {
        juce::Rectangle<float> titleRow, readout; // the title row, and the read-out's box at its right
        juce::Rectangle<float> plot; // backdrop, dots and labels
        float r = 0.0f, cx = 0.0f, cy = 0.0f; // the half disc's radius and centre
        juce::Rectangle<float> bar, barWithScale, scale; // the correlation bar, with its scale to the right, and the scale's column

        juce::Point<float> toPixel (float side, float mid) const noexcept { return { cx + r * side, cy - r * mid }; }
    };
    static Layout layoutOf (juce::Rectangle<float> panel);

    // Takes the newest samples and follows their level; true when the dots,
    // the mono line or the lock badge of the new frame differ from the last.
    bool readSamples (const Readings& readings, bool enabled);

    void paintPlot (juce::Graphics& g, const Layout& layout, const Signal& shown, const Readings& readings);
    static void drawBackdrop (juce::Graphics& g, const Layout& layout);
    void paintDots (juce::Graphics& g, const Layout& layout, const Signal& shown);
    static void paintLabels (juce::Graphics& g, const Layout& layout, const Signal& shown, const Readings& readings);
    static void paintCorrelationBar (juce::Graphics& g, const Layout& layout, float corr);

    const CorvaneAudioProcessor& processor;
    float& level;
    veldra::KeptCanvas& canvas;

    Signal signal;
    std::vector<float> left, right, previousLeft, previousRight;
    std::vector<juce::Point<float>> places; // each kept sample's (side, mid)
    int generation = 0; // counts the frames whose dots differ from the frame before

    // What the last frame showed of the read-out and the bar.
    juce::String shownReadout;
    float shownCorr = 0.0f;

    // The dot layer, kept until the frame, its place or the pixel scale changes.
    struct DotsKey
    {
        int generation = -1;
        juce::Rectangle<int> area;
        float scale = 0.0f;
        bool operator== (const DotsKey&) const = default;
    };
    juce::Image dots;
    juce::Rectangle<int> dotsInked; // the layer's pixels that the dots reach; the rest is clear
    DotsKey dotsKey;

    veldra::KeptCanvas::Part<juce::Rectangle<float>> backdrop; // the backdrop, for the plot it lies on
};
