#pragma once

#include "notch/NotchBarActions.h"
#include "notch/NotchBarViewModel.h"

#include <memory>
#include <optional>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

class NotchLibraryView;
class NotchPlayerView;
class NotchProfileView;

// The island's content as GTK widgets: the collapsed pill, or the header, the hint chips, the library, the player
// or the profile pane, the usage meter and the footer. Built once and updated in place from each view model, so
// that a field being typed in keeps its focus and caret.
class NotchBarContent {
public:
    explicit NotchBarContent(const NotchBarActions& actions);
    ~NotchBarContent();
    NotchBarContent(const NotchBarContent&) = delete;
    NotchBarContent& operator=(const NotchBarContent&) = delete;

    // The expanded content's left and right padding on the island's body.
    static constexpr int kExpandedPadding = 14;

    GtkWidget* widget() const { return root_; }
    // `animation` is the spring of the change that caused the model, when there was one.
    void update(const NotchBarViewModel& model, std::optional<Spring> animation);
    // Where the player's web view goes while a clip plays.
    NotchPlayerView& player() { return *player_; }

private:
    GtkWidget* buildPill();
    GtkWidget* buildExpanded();
    GtkWidget* buildHeader();
    GtkWidget* buildHintChips();
    GtkWidget* buildUsageMeter();
    GtkWidget* buildFooter();
    void updateHeader(const NotchHeader& header);
    // Shows the content the model names, letting what comes in grow in with `animation`.
    void show(NotchContent content, std::optional<Spring> animation);

    const NotchBarActions& actions_;
    GtkWidget* root_ = nullptr;  // a stack: the pill or the expanded content
    GtkWidget* pill_ = nullptr;
    GtkWidget* pillDot_ = nullptr;
    GtkWidget* pillCount_ = nullptr;
    GtkWidget* pillCountText_ = nullptr;
    GtkWidget* expanded_ = nullptr;
    GtkWidget* header_ = nullptr;
    GtkWidget* statusDot_ = nullptr;
    GtkWidget* statusText_ = nullptr;
    GtkWidget* profileButton_ = nullptr;
    GtkWidget* profileSymbol_ = nullptr;
    GtkWidget* hintChips_ = nullptr;
    bool hintChipsBuilt_ = false;
    GtkWidget* sections_ = nullptr;  // a stack: library, player or profile
    GtkWidget* libraryCard_ = nullptr;
    GtkWidget* usageMeter_ = nullptr;
    GtkWidget* usageTitle_ = nullptr;
    GtkWidget* usageText_ = nullptr;
    GtkWidget* usageBar_ = nullptr;
    GtkWidget* footer_ = nullptr;
    GtkWidget* hudButton_ = nullptr;
    GtkWidget* gestureButton_ = nullptr;
    GtkWidget* axDot_ = nullptr;
    GtkWidget* axText_ = nullptr;
    GtkWidget* screenDot_ = nullptr;
    GtkWidget* screenText_ = nullptr;
    GtkWidget* serverButton_ = nullptr;
    GtkWidget* quitButton_ = nullptr;
    std::unique_ptr<NotchLibraryView> library_;
    std::unique_ptr<NotchPlayerView> player_;
    std::unique_ptr<NotchProfileView> profile_;
    NotchContent shown_ = NotchContent::collapsedPill;
};

}  // namespace orbel
