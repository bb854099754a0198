#pragma once

#include "notch/NotchBarActions.h"
#include "notch/NotchPlayerViewModel.h"

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The player inside the island: the video's frame (508 × 286, corners of 13, where the window puts its web view),
// the control row (Library, previous and next with the position, replay, save) and the caption.
class NotchPlayerView {
public:
    explicit NotchPlayerView(const NotchBarActions& actions);
    ~NotchPlayerView();
    NotchPlayerView(const NotchPlayerView&) = delete;
    NotchPlayerView& operator=(const NotchPlayerView&) = delete;

    GtkWidget* widget() const { return root_; }
    void update(const NotchPlayerViewModel& model);

    // Puts the web view into the frame, or takes it out with none.
    void setVideo(GtkWidget* webView);

private:
    const NotchBarActions& actions_;
    GtkWidget* root_ = nullptr;
    GtkWidget* frame_ = nullptr;
    GtkWidget* stage_ = nullptr;        // the video, or in its place what kept it from loading
    GtkWidget* unreachable_ = nullptr;
    GtkWidget* video_ = nullptr;
    GtkWidget* library_ = nullptr;
    GtkWidget* stepper_ = nullptr;
    GtkWidget* position_ = nullptr;
    GtkWidget* replay_ = nullptr;
    GtkWidget* save_ = nullptr;
    GtkWidget* captionConcept_ = nullptr;
    GtkWidget* captionTitle_ = nullptr;
    NotchRagClip clip_;
};

}  // namespace orbel
