#pragma once

#include <juce_graphics/juce_graphics.h>

// The mastering editor's colours, as ARGB values: the one place they are
// written, for the look and feel, the editor's frame and the module display
// alike. The first eight are the named palette; a colour drawn at another
// alpha is derived from its palette entry with withAlpha where it is used.
namespace corvane::paletteArgb
{
constexpr juce::uint32 accent = 0xffc4d3dc; // active outlines, value arcs, ticks
constexpr juce::uint32 text = 0xffeef1f3; // button and label text, pointers
constexpr juce::uint32 frame = 0xff525a60; // idle outlines
constexpr juce::uint32 outline = 0xff363c40; // thin outlines and separators
constexpr juce::uint32 panel = 0xff222527; // panel fill
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 dimText = 0xff9ca2a8; // muted text, disabled menu items
constexpr juce::uint32 background = 0xff111314; // darkest fill

// Window and frame.
constexpr juce::uint32 gradientTop = 0xff090a0b; // window background, top and bottom
constexpr juce::uint32 gradientBottom = 0xff181a1b;
constexpr juce::uint32 tabStrip = 0xff1b1e1f;
constexpr juce::uint32 rmsBar = 0xff4e575c; // input meters
constexpr juce::uint32 veil = 0xff050708; // over a switched-off module

// Look and feel: menus, buttons, sliders and knobs.
constexpr juce::uint32 menuBody = 0xff171a1c;
constexpr juce::uint32 menuHighlight = 0xff383e42;
constexpr juce::uint32 buttonOn = 0xff40464a;
constexpr juce::uint32 buttonHover = 0xff2a2e31;
constexpr juce::uint32 buttonIdle = 0xff16181a;
constexpr juce::uint32 buttonDown = 0xff4b5257;
constexpr juce::uint32 linearTrack = 0xff0a0c0d;
constexpr juce::uint32 thumbOutline = 0xff0b0c0d;
constexpr juce::uint32 knobFace = 0xff080a0b;
constexpr juce::uint32 knobRim = 0xff30363a;
constexpr juce::uint32 knobTrack = 0xff2b3135;

// EQ page and the display frame.
constexpr juce::uint32 nodeShadow = 0x91000000;
constexpr juce::uint32 plotFill = 0xff0c0e0f;

// Imaging page.
constexpr juce::uint32 imagerBands[] = { 0xffb167cc, 0xff4d8bde, 0xffec5067, 0xff67d6de }; // bands 1 to 4
constexpr juce::uint32 stripFill = 0xff0c1013; // band strip, crossover tags
constexpr juce::uint32 displayPanel = 0xff0a0d10; // width and vectorscope panels
constexpr juce::uint32 cardFill = 0xff0d1114; // width cards, idle solo buttons
constexpr juce::uint32 knockout = 0xff070a0c; // dark text and slots on bright fills
constexpr juce::uint32 pillShadow = 0xff05080a;
constexpr juce::uint32 pillIdle = 0xffa6b0b8;
constexpr juce::uint32 sliderThumb = 0xff06090c;
constexpr juce::uint32 scopeFill = 0xff040709;
constexpr juce::uint32 scopeGlowTop = 0x28131e24; // vertical glow over the scope, top and bottom
constexpr juce::uint32 scopeGlowBottom = 0x00020507;
constexpr juce::uint32 scopeDisc = 0xa502080b;
constexpr juce::uint32 scopeArc = 0xff364c5c;
constexpr juce::uint32 scopeGrid = 0xff304454;
constexpr juce::uint32 monoGlow = 0x4764dceb; // the mono line, wide and core
constexpr juce::uint32 monoCore = 0x99b4f5ff;
constexpr juce::uint32 correlationPositive = 0xff50c8a0; // also the mono lock badge
constexpr juce::uint32 correlationNegative = 0xffdc5050;
constexpr juce::uint32 correlationTrack = 0xff101417;

// Compressor and saturation pages.
constexpr juce::uint32 compressorStrip = 0xff040505;
constexpr juce::uint32 satBands[] = { 0xff486ea0, 0xffa06030, 0xff488c5a }; // bands 1 to 3
constexpr juce::uint32 laneFill = 0xff080a0b; // saturation lane, compressor boxes
constexpr juce::uint32 chipFill = 0xff141618; // idle style chips, slope box
constexpr juce::uint32 handleFill = 0xff2a2d30;
constexpr juce::uint32 buttonFace = 0xff373c3f;
constexpr juce::uint32 barTrack = 0xff121416;

// Limiter page.
constexpr juce::uint32 limiterPanel = 0xff060708; // fader, ceiling and output panels
constexpr juce::uint32 faderTrack = 0xff0d0f10;
constexpr juce::uint32 faderThumb = 0xff3a4248;
constexpr juce::uint32 meterWell = 0xff090b0c; // output meter, read-out boxes
constexpr juce::uint32 segmentHot = 0xffdadee0; // lit output segments above -8 dB
constexpr juce::uint32 segmentOff = 0x7a1e2124;
constexpr juce::uint32 ceilingLine = 0xffeb3746; // ceiling line and tag, lit reduction segments
constexpr juce::uint32 ceilingTag = 0xff301619;
constexpr juce::uint32 ceilingText = 0xffff7070;
constexpr juce::uint32 reductionText = 0xffff6056;
constexpr juce::uint32 reductionWell = 0xff0c0809;
constexpr juce::uint32 reductionOff = 0x52261214;
constexpr juce::uint32 overLamp = 0xffff484e;
}
