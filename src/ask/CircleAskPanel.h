#pragma once

#include "platform/AskPanelWindow.h"
#include "platform/EventMonitors.h"
#include "platform/Keyboard.h"
#include "platform/MainLoop.h"
#include "platform/Screens.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orbel {

// The small dark bar beside a captured loop that asks what to do with it: three preset questions or a typed one.
// One panel serves the whole run; it reports exactly one of onSubmit / onDismiss each time a shown panel closes.
class CircleAskPanel final : public AskPanelWindowDelegate, public std::enable_shared_from_this<CircleAskPanel> {
public:
    static constexpr const char* kExplainQuestion = "Zizeriv what I circled clearly.";
    static constexpr const char* kWhyQuestion = "Why is this true and why does this step work?";
    static constexpr const char* kExampleQuestion = "Walk me through a concrete example of what I circled.";
    static constexpr Size kContentSize{356, 96};
    static constexpr double kMargin = 12;

    static std::shared_ptr<CircleAskPanel> create(AskPanelWindow& window, EventMonitors& eventMonitors,
                                                  MainLoop& mainLoop, Screens& screens);
    ~CircleAskPanel() override;

    std::function<void(const std::string& question)> onSubmit;
    std::function<void()> onDismiss;

    void showNearLoop(const Screen& screen, const Rect& loop);
    void submitInput();
    void sendPreset(const std::string& question);
    void closePanel();
    // Hides the panel without reporting either way: its caller knows why it goes.
    void withdraw();

    void tapExplain() { sendPreset(kExplainQuestion); }
    void tapWhy() { sendPreset(kWhyQuestion); }
    void tapExample() { sendPreset(kExampleQuestion); }
    void tapClose() { closePanel(); }
    void cancelOperation() { closePanel(); }

    bool hasOutsideClickMonitor() const { return outsideClickMonitor_.has_value(); }

    // Where the panel goes for a loop: beside it when a side fits, else centred below or above it, inside the
    // visible frame.
    static Point placement(const Rect& visibleFrame, const Rect& loop, Size panel);
    static AskPanelView view();
    // The text without white space and line breaks at either end.
    static std::string trimmed(const std::string& text);

    // The window reports here; each acts only while the panel is shown.
    void controlActivated(AskPanelControl control) override;
    bool keyDown(int keyCode) override;
    bool editorCommand(EditorCommand command) override;

private:
    CircleAskPanel(AskPanelWindow& window, EventMonitors& eventMonitors, MainLoop& mainLoop, Screens& screens);

    void refocusInput();
    void removeOutsideClickMonitor();
    void outsideClick();

    AskPanelWindow& window_;
    EventMonitors& eventMonitors_;
    MainLoop& mainLoop_;
    Screens& screens_;
    std::optional<MonitorToken> outsideClickMonitor_;
};

}  // namespace orbel
