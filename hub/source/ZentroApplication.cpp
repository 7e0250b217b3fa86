// The hub's application object on JUCE's standalone wrapper. It differs from
// the wrapper's own only in where the settings file lives: in a folder named
// after the program inside the user data folder of the platform layer.
#include "Platform.h"
#include "PluginFrame.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// juce_CreateApplication below returns this class, so it is the application object JUCE starts.
class ZentroApplication : public juce::JUCEApplication
{
public:
    ZentroApplication()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Zentro";
        options.filenameSuffix = ".settings";
        // The settings are kept under a Zentro folder inside the platform layer's user data
        // folder, as XML.
        options.folderName = veldra::platform::userDataFolder().getChildFile ("Zentro").getFullPathName();
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        // A change is written at most three seconds after it is made; shutdown's saveIfNeeded
        // writes anything still pending.
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return veldra::thisProduct.name; }
    const juce::String getApplicationVersion() override { return veldra::thisProduct.version; }
    // Several hubs may run at the same time, and a second launch leaves this one untouched.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // No preferred device, no set-up, no channel configurations, and MIDI
        // devices are not opened automatically.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(),
            false,
            juce::String(),
            nullptr,
            juce::Array<juce::StandalonePluginHolder::PluginInOuts>(),
            false);
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window goes first, so saveIfNeeded runs once nothing in the window can still change
        // the settings.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // The plug-in's state is saved before any dialog is closed or the app quits.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // When a modal component was open, quitting is tried again 100 ms later, which saves the
        // state again, until no modal component remains and quit runs.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // The retry looks the application up when it fires, so it does nothing once no
            // application object exists.
            juce::Timer::callAfterDelay (100, []
                                         {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit(); });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
}

// JUCE's startup code calls this to create the application object.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ZentroApplication();
}
