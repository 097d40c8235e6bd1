/*
 * Gives tests direct access to the members of a MainComponent. The accessors return references to
 * the live members, so a test can read state, assign to it or operate a widget, and the remaining
 * methods forward a call with its arguments unchanged. Nothing is cached or checked on the way, so
 * what a test sees is the component's state at that moment. Members that are private in
 * MainComponent are reachable only if it declares this class a friend, and renaming one means
 * changing its accessor here.
 */
#pragma once

#include "app/settings/GearButton.h"
#include "app/settings/SettingsPanel.h"
#include "app/window/MainComponent.h"

namespace krd
{

// Reaches the main component's widgets and state from tests, as a user or a task would see them.
class MainComponentTestAccess
{
public:
    // Keeps a reference only, so the component has to outlive this object and any reference taken
    // from it.
    explicit MainComponentTestAccess (MainComponent& componentToProbe) : component (componentToProbe) {}

    // JUCE's triggerClick() posts a message instead of calling the handler directly, so a test
    // that uses it has to let the message loop run before it looks at the result.
    juce::TextButton& plusButton()          { return component.plusButton; }
    juce::ComboBox& plusCategoryBox()       { return component.plusCategoryBox; }
    juce::TextButton& libraryButton()       { return component.libraryButton; }
    juce::TextButton& freeButton()          { return component.freeButton; }
    juce::TextButton& clubButton()          { return component.clubButton; }
    juce::TextButton& refreshButton()       { return component.refreshButton; }
    juce::TextButton& openDownloadsButton() { return component.openDownloadsButton; }
    juce::TextButton& signOutButton()       { return component.signOutButton; }
    juce::TextButton& websiteButton()       { return component.websiteButton; }
    juce::ComboBox& languageBox()           { return component.languageBox; }
    juce::TextButton& submitButton()        { return component.submitButton; }
    juce::TextButton& modeToggleButton()    { return component.modeToggleButton; }
    juce::TextEditor& identifierEditor()    { return component.identifierEditor; }
    juce::TextEditor& passwordEditor()      { return component.passwordEditor; }
    juce::Label& titleLabel()               { return component.titleLabel; }
    juce::Label& hintLabel()                { return component.hintLabel; }
    juce::Label& statusLabel()              { return component.statusLabel; }
    juce::ProgressBar& progressBar()        { return component.progressBar; }
    PlusViewport& viewport()                { return component.viewport; }
    juce::Component& pageContent()          { return component.pageContent; }
    // The vector owns the cards, so a pointer taken from it is valid only until its element is
    // removed or replaced.
    std::vector<std::unique_ptr<juce::Component>>& cards() { return component.cards; }
    std::vector<ProductRecord>& products()  { return component.products; }

    // These are plain fields: assigning to one runs no code of the component, so widgets that
    // depend on it stay as they were until something refreshes them.
    bool& busy()                  { return component.busy; }
    bool& signedIn()              { return component.signedIn; }
    bool& emailCodeMode()         { return component.emailCodeMode; }
    bool& downloadRunning()       { return component.downloadRunning; }
    bool& showPlus()              { return component.showPlus; }
    bool& showClub()              { return component.showClub; }
    bool& showFree()              { return component.showFree; }
    bool& isSpanish()             { return component.isSpanish; }
    // Assigning here moves neither the selection in languageBox() nor isSpanish(); a test that
    // needs them to agree has to set each one.
    int& languageId()             { return component.languageId; }
    juce::String& pendingChallengeId() { return component.pendingChallengeId; }
    juce::String& accountEmail()       { return component.accountEmail; }
    juce::var& clubState()             { return component.clubState; }
    juce::uint64& clubCheckedAt()      { return component.clubCheckedAt; }

    // The forwarded methods run at once on the calling thread, which for code that touches JUCE
    // components should be the message thread.
    void rebuildPage()                 { component.rebuildPage(); }
    void keepFreeProductsOnly()        { component.keepFreeProductsOnly(); }
    void applyPlusPreview (const juce::var& preview) { component.applyPlusPreview (preview); }

    double& progress()                 { return component.progress; }
    bool& rescanRunning()              { return component.rescanRunning; }
    bool& wasForeground()              { return component.wasForeground; }
    juce::int64& lastAutoRefresh()     { return component.lastAutoRefresh; }
    void startDownload (int index, bool downloadOnly, bool viaClub) { component.startDownload (index, downloadOnly, viaClub); }
    // Foreground state and time are arguments, so a test can play out any moment without waiting
    // for a timer or moving a window.
    void runTimerTick (bool foreground, juce::int64 nowMillis)      { component.runTimerTick (foreground, nowMillis); }
    // Takes the list by value and moves it on; a caller that still needs its own list passes it
    // without std::move.
    void applyRescanResult (std::vector<ProductRecord> renewed)     { component.applyRescanResult (std::move (renewed)); }
    // Returns the shared pointer itself and not the client, so a test can put in another client or
    // compare pointers.
    std::shared_ptr<ApiClient>& apiClient()                        { return component.apiClient; }
    void runBackendTask (const juce::String& text, MainComponent::TaskWorker worker) { component.runBackendTask (text, std::move (worker)); }

    // This and settingsPanel() dereference what the component holds, so both objects must exist
    // before the call.
    GearButton& gearButton()                       { return *component.gearButton; }
    SettingsPanel& settingsPanel()                 { return *component.settingsPanel; }
    bool& settingsOpen()                           { return component.settingsOpen; }
    bool& updateCheckRunning()                     { return component.updateCheckRunning; }
    bool& updateDownloadRunning()                  { return component.updateDownloadRunning; }
    juce::String& updateNotice()                   { return component.updateNotice; }
    // Being the optional itself, it lets a test set up an available update or clear it without any
    // network check.
    std::optional<UpdateInfo>& availableUpdate()   { return component.availableUpdate; }

    std::vector<PlusVideoEntry>& plusVideos()      { return component.plusVideos; }
    juce::String& plusNotice()                     { return component.plusNotice; }
    juce::StringArray& requestedThumbnails()       { return component.requestedThumbnails; }
    juce::StringArray& thumbnailLru()              { return component.thumbnailLru; }
    int& plusGeneration()                          { return component.plusGeneration; }
    // Jobs of a thread pool run on its own threads, so a test that depends on their effects has to
    // wait for them.
    juce::ThreadPool& thumbnailPool()              { return component.thumbnailPool; }
    // Exposes the owning pointer, so a test can check for null or close the window by resetting
    // it.
    std::unique_ptr<plus::PlayerWindow>& playerWindow() { return component.playerWindow; }
    void loadVisibleThumbnails()                   { component.loadVisibleThumbnails(); }
    // The generation is passed on as given, so a test can also hand in one that differs from
    // plusGeneration().
    void applyThumbnail (const juce::String& id, int generation, const juce::Image& image) { component.applyThumbnail (id, generation, image); }

private:
    MainComponent& component;
};

} // namespace krd
