/*
 * Builds and runs the setup window: a painted card with a step indicator, a stack of five pages
 * and a close button over them. The window itself is made on first need, while bind fills it and
 * subscribes to the views; from then on a change in the views leads to a render, which updates the
 * page concerned, slides to it and moves the focus and the default button. The close button and
 * Escape both go through the window's delete-event, which reports the closing and hides the
 * window, so it can be shown again. The blur is decided at mapping and read back at painting.
 */
#include "backends/gtk/onboarding/GtkOnboardingWindow.h"

#include "onboarding/OnboardingViewActions.h"
#include "onboarding/OnboardingViews.h"
#include "backends/freedesktop/ApplicationDesktopFile.h"
#include "backends/gtk/DesktopCoordinates.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/onboarding/OnboardingClosingPages.h"
#include "backends/gtk/onboarding/OnboardingPermissionPage.h"
#include "backends/gtk/onboarding/OnboardingSignInPage.h"
#include "backends/gtk/onboarding/OnboardingStyle.h"
#include "backends/gtk/onboarding/OnboardingWidgets.h"
#include "backends/gtk/RoundedWindowShape.h"
#include "backends/gtk/WindowFrameAnimation.h"

#include <cmath>

namespace orbel {

namespace {

constexpr guint kScreenTransitionMs = 360;

// The names must match those the pages are added to the stack under in bind; a screen whose name
// is missing there could not be slid to.
const char* pageName(OnboardingScreen screen) {
    switch (screen) {
        case OnboardingScreen::signIn: return "signIn";
        case OnboardingScreen::accessibility: return "accessibility";
        case OnboardingScreen::screenRecording: return "screenRecording";
        case OnboardingScreen::ready: return "ready";
        case OnboardingScreen::account: return "account";
    }
    return "signIn";
}

constexpr const char* kBlurredKey = "orbel-blurred";

// Translucent only over a blur: unblurred, the text and title bars of the windows behind would show through.
void updateBlur(GtkWidget* window, WindowPlacement& placement) {
    // One decision serves two places: the request to the compositor here, and the flag paintCard
    // reads to choose its alpha. Without an offer a null region is passed on. False is stored as a
    // null pointer, which is also what paintCard finds before the first mapping, so an undecided
    // card is painted opaque.
    const bool blurred = placement.blurOffered(gtk_widget_get_screen(window));
    cairo_region_t* card = blurred ? roundedCardRegion(GtkOnboardingWindow::kWidth, GtkOnboardingWindow::kHeight,
                                                       GtkOnboardingWindow::kCornerRadius)
                                   : nullptr;
    placement.requestBlur(window, card);
    if (card) cairo_region_destroy(card);
    g_object_set_data(G_OBJECT(window), kBlurredKey, GINT_TO_POINTER(blurred));
    gtk_widget_queue_draw(window);
}

void paintCard(GtkWidget* window, cairo_t* cr) {
    const double w = gtk_widget_get_allocated_width(window), h = gtk_widget_get_allocated_height(window);
    const bool blurred = g_object_get_data(G_OBJECT(window), kBlurredKey) != nullptr;
    cairo_save(cr);
    // SOURCE replaces pixels instead of blending, so this clears the whole window to transparent.
    // With OVER, a colour of alpha 0 would change nothing and the corners outside the rounded card
    // would keep what was there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    addRoundedRect(cr, w, h, GtkOnboardingWindow::kCornerRadius);
    setSourceColor(cr, kOnboardingBackground.withAlpha(blurred ? kOnboardingBackground.alpha : 1));
    // The path is kept so that the glow below fills the same rounded shape and does not spill into
    // the corners.
    cairo_fill_preserve(cr);
    // The glow is centred on the middle of the top edge, at x = 214 for a 428-wide card, and fades
    // from alpha 0.11 to nothing 230 points away.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, 0, 8, w / 2, 0, 230);
    cairo_pattern_add_color_stop_rgba(glow, 0, kOnboardingGold.red, kOnboardingGold.green, kOnboardingGold.blue, 0.11);
    cairo_pattern_add_color_stop_rgba(glow, 1, kOnboardingGold.red, kOnboardingGold.green, kOnboardingGold.blue, 0);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // A line one unit wide is sharp when its centre runs through pixel centres. Hence the
    // half-unit shift, with the rectangle one unit smaller and the radius half a unit less, so the
    // border lies wholly inside the card.
    cairo_translate(cr, 0.5, 0.5);
    addRoundedRect(cr, w - 1, h - 1, GtkOnboardingWindow::kCornerRadius - 0.5);
    setSourceColor(cr, kWhite.withAlpha(0.14));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintStepIndicator(cairo_t* cr, double width, std::optional<int> current) {
    constexpr double spacing = 6, height = 5, wide = 20, narrow = 6;
    // One wide capsule, three narrow ones and three gaps: 20 + 18 + 18 = 56, so in a 428-wide area
    // the row starts at x = 186. The sum holds as long as the current step is one of 0 to 3.
    const double total = wide + 3 * narrow + 3 * spacing;
    double x = (width - total) / 2;
    for (int index = 0; index < 4; ++index) {
        // An empty optional equals no index, so without a step the four capsules are drawn narrow
        // and dim.
        const bool active = current == index;
        const double capsuleWidth = active ? wide : narrow;
        addCapsule(cr, x, 0, capsuleWidth, height);
        setSourceColor(cr, active ? kOnboardingGold : kWhite.withAlpha(0.16));
        cairo_fill(cr);
        x += capsuleWidth + spacing;
    }
}

}  // namespace

// Everything behind the window, kept at one address because signal handlers and the views'
// observer hold pointers to it. The window, its style provider and the animation come from
// ensureWindow; the pages, the indicator and the stack come from bind, and render needs both to
// have run.
struct GtkOnboardingWindow::State {
    WindowPlacement& placement;
    Haptics& haptics;
    GtkWidget* window = nullptr;
    GtkCssProvider* css = nullptr;
    GtkWidget* indicator = nullptr;
    GtkWidget* stack = nullptr;
    OnboardingViews* views = nullptr;
    OnboardingViewActions* actions = nullptr;
    std::unique_ptr<OnboardingSignInPage> signIn;
    std::unique_ptr<OnboardingPermissionPage> accessibility;
    std::unique_ptr<OnboardingPermissionPage> screenRecording;
    std::unique_ptr<OnboardingReadyPage> ready;
    std::unique_ptr<OnboardingAccountPage> account;
    Observation observation;
    std::function<void()> willClose;
    // The screen last switched to, empty until the first render. It tells a change of screen from
    // a change within one.
    std::optional<OnboardingScreen> shown;
    // Copied from the view at each render, because the indicator's draw handler runs later and
    // reads it from here.
    std::optional<int> stepIndex;
    std::unique_ptr<WindowFrameAnimation> animation;

    State(WindowPlacement& p, Haptics& h) : placement(p), haptics(h) {}

    GtkWidget* ensureWindow();

    // Brings the widgets in line with the current view. The type of the content picks the page to
    // update; permission content serves two pages, told apart by its screen, and content of none
    // of the tested types goes to the closing page. The page is updated before the stack slides to
    // it, so it arrives with its new contents.
    void render() {
        const OnboardingView view = views->current();
        stepIndex = view.stepIndex;
        gtk_widget_set_visible(indicator, view.stepIndex.has_value());
        gtk_widget_queue_draw(indicator);
        if (const auto* signInView = std::get_if<SignInView>(&view.content)) {
            signIn->update(*signInView, view.status, views->model());
        } else if (const auto* permission = std::get_if<PermissionView>(&view.content)) {
            (permission->screen == OnboardingScreen::accessibility ? accessibility : screenRecording)->update(*permission);
        } else if (const auto* accountView = std::get_if<AccountView>(&view.content)) {
            account->update(*accountView, view.status);
        } else {
            ready->update(view.status);
        }
        // Within one screen the focus is left alone; otherwise a countdown or a typed character
        // that changes the view would pull it away from where the user put it. `shown` is set
        // first because focusMainButton reads it.
        if (shown != view.screen) {
            shown = view.screen;
            gtk_stack_set_visible_child_name(GTK_STACK(stack), pageName(view.screen));
            if (const auto* signInView = std::get_if<SignInView>(&view.content)) {
                signIn->appeared(*signInView);
            } else {
                focusMainButton();
            }
        }
        GtkWidget* main = defaultButton(view.screen);
        // GTK accepts as a window's default only a widget that can be one. On the sign-in screen
        // `main` is null, which clears the default left by the previous screen.
        if (main) gtk_widget_set_can_default(main, TRUE);
        gtk_window_set_default(GTK_WINDOW(window), main);
    }

    // Left alone, the focus would stay on a field out of sight, or land on Sign out when the window maps.
    void focusMainButton() {
        // Before the first render there is no page to focus, and the sign-in page sees to its own
        // focus.
        if (!shown || *shown == OnboardingScreen::signIn) return;
        signIn->disappeared();
        gtk_widget_grab_focus(defaultButton(*shown));
    }

    // Screens without a text field still answer Return, as their main button.
    GtkWidget* defaultButton(OnboardingScreen screen) const {
        switch (screen) {
            case OnboardingScreen::signIn: return nullptr;  // its fields take Return themselves
            case OnboardingScreen::accessibility: return accessibility->defaultButton();
            case OnboardingScreen::screenRecording: return screenRecording->defaultButton();
            case OnboardingScreen::ready: return ready->defaultButton();
            case OnboardingScreen::account: return account->defaultButton();
        }
        return nullptr;
    }
};

GtkOnboardingWindow::GtkOnboardingWindow(WindowPlacement& placement, Haptics& haptics)
    : state_(std::make_unique<State>(placement, haptics)) {}

// Built on first use: the platform exists before the toolkit has opened the display.
GtkWidget* GtkOnboardingWindow::State::ensureWindow() {
    // Callers use this freely as a getter: after the first call it just returns the same window.
    if (window) return window;
    State& s = *this;
    s.window = placement.createWindow(PanelKind::onboarding);
    // GTK holds its own reference to a toplevel. This second one keeps the pointer valid through
    // gtk_widget_destroy in the destructor, until the unref there.
    g_object_ref_sink(s.window);
    GtkWindow* gtkWindow = GTK_WINDOW(s.window);
    gtk_window_set_title(gtkWindow, "Orbel Zizeriv Setup");
    gtk_style_context_add_class(gtk_widget_get_style_context(s.window), "orbel-onboarding");
    gtk_window_set_decorated(gtkWindow, FALSE);
    gtk_window_set_resizable(gtkWindow, FALSE);
    gtk_window_set_default_size(gtkWindow, kWidth, kHeight);
    // A window that is not resizable takes its size from its size request, so the default size
    // alone would not hold the card at 428 × 500.
    gtk_widget_set_size_request(s.window, kWidth, kHeight);
    gtk_window_set_position(gtkWindow, GTK_WIN_POS_CENTER);
    gtk_widget_set_app_paintable(s.window, TRUE);
    // The visual with an alpha channel has to be chosen before the window is realized. Where the
    // screen has none, the window keeps its ordinary visual.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(s.window))) {
        gtk_widget_set_visual(s.window, rgba);
    }
    gtk_widget_add_events(s.window, GDK_BUTTON_PRESS_MASK);
    s.css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(s.css, onboardingCss().c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(s.window), GTK_STYLE_PROVIDER(s.css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_signal_connect(s.window, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer) -> gboolean {
                         paintCard(widget, cr);
                         // FALSE lets GTK go on and draw the child widgets over the card.
                         return FALSE;
                     }),
                     nullptr);
    // Dragging the background moves the window; presses on controls never reach here.
    g_signal_connect(s.window, "button-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event,
                                                                     gpointer) -> gboolean {
                         // The extra event of a double click is left alone, so that it does not
                         // begin a second move.
                         if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
                         gtk_window_begin_move_drag(GTK_WINDOW(widget), int(event->button), int(event->x_root),
                                                    int(event->y_root), event->time);
                         return TRUE;
                     }),
                     nullptr);
    // The handler is told first, while the window is still showing. TRUE then stops GTK's default
    // answer, which would destroy the window; hidden, it can be shown again with its pages.
    g_signal_connect(s.window, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
                         auto* state = static_cast<State*>(data);
                         if (state->willClose) state->willClose();
                         gtk_widget_hide(widget);
                         return TRUE;
                     }),
                     &s);
    // The shape is applied to the underlying GDK window, which does not exist until the widget is
    // realized.
    g_signal_connect(s.window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         shapeToRoundedCardUnlessComposited(widget, kWidth, kHeight, kCornerRadius);
                     }),
                     nullptr);
    // Asked again at every showing: a compositor may have come or gone meanwhile.
    g_signal_connect(s.window, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer desktop) {
                         updateBlur(widget, *static_cast<WindowPlacement*>(desktop));
                     }),
                     &placement);
    g_signal_connect(s.window, "key-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventKey* event, gpointer) -> gboolean {
                         if (event->keyval != GDK_KEY_Escape) return FALSE;
                         // Closing in this way sends a delete-event, so Escape also runs the
                         // willClose handler.
                         gtk_window_close(GTK_WINDOW(widget));
                         return TRUE;
                     }),
                     nullptr);
    s.animation = std::make_unique<WindowFrameAnimation>(s.window, placement);
    return window;
}

// Undone in an order that leaves nothing running on dead widgets: first the observation, so no
// render can follow, then the animation, then the handler holding the state, and the window last.
// The pages go later still, with the state.
GtkOnboardingWindow::~GtkOnboardingWindow() {
    State& s = *state_;
    s.observation.reset();
    // The style provider and the animation are made together with the window, so without one there
    // is nothing further to release.
    if (!s.window) return;
    s.animation.reset();
    g_signal_handlers_disconnect_by_data(s.window, &s);
    gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(s.window), GTK_STYLE_PROVIDER(s.css));
    gtk_widget_destroy(s.window);
    g_object_unref(s.window);
    g_object_unref(s.css);
}

// Fills the window with its pages and starts following the views. A GtkWindow holds a single child
// and one is added here, so this is meant to run once per window. The views and actions are kept
// by address and must be alive whenever the window renders or a control is used.
void GtkOnboardingWindow::bind(OnboardingViews& views, OnboardingViewActions& actions) {
    State& s = *state_;
    s.ensureWindow();
    s.views = &views;
    s.actions = &actions;
    const auto desktopFile = ApplicationDesktopFile::path();
    s.signIn = std::make_unique<OnboardingSignInPage>(actions);
    s.accessibility = std::make_unique<OnboardingPermissionPage>(OnboardingScreen::accessibility, actions, s.haptics,
                                                                 desktopFile);
    s.screenRecording = std::make_unique<OnboardingPermissionPage>(OnboardingScreen::screenRecording, actions,
                                                                   s.haptics, desktopFile);
    // This page gets its content here at building; render later passes it just the status.
    s.ready = std::make_unique<OnboardingReadyPage>(views.ready(), actions);
    s.account = std::make_unique<OnboardingAccountPage>(actions);

    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(s.window), overlay);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(overlay), column);
    s.indicator = gtk_drawing_area_new();
    // The height equals that of the capsules paintStepIndicator draws; with its margins the
    // indicator takes 20 + 5 + 10 = 35 points of the column.
    gtk_widget_set_size_request(s.indicator, -1, 5);
    g_object_set(s.indicator, "margin-top", 20, "margin-bottom", 10, nullptr);
    g_signal_connect(s.indicator, "draw", G_CALLBACK(+[](GtkWidget* area, cairo_t* cr, gpointer data) -> gboolean {
                         paintStepIndicator(cr, gtk_widget_get_allocated_width(area),
                                            static_cast<State*>(data)->stepIndex);
                         return FALSE;
                     }),
                     &s);
    GtkWidget* accountGap = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_size_request(accountGap, -1, 22);
    gtk_box_pack_start(GTK_BOX(column), accountGap, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), s.indicator, FALSE, FALSE, 0);

    s.stack = gtk_stack_new();
    // The screens slide in their steps' order: faded into each other, two screens' texts would overlap.
    gtk_stack_set_transition_type(GTK_STACK(s.stack), GTK_STACK_TRANSITION_TYPE_SLIDE_LEFT_RIGHT);
    gtk_stack_set_transition_duration(GTK_STACK(s.stack), kScreenTransitionMs);
    g_object_set(s.stack, "margin-start", 26, "margin-end", 26, "margin-bottom", 24, nullptr);
    // The order of adding is the order of the steps, and the stack derives the direction of a
    // slide from it: a later page comes in from the right, an earlier one from the left.
    gtk_stack_add_named(GTK_STACK(s.stack), s.signIn->widget(), "signIn");
    gtk_stack_add_named(GTK_STACK(s.stack), s.accessibility->widget(), "accessibility");
    gtk_stack_add_named(GTK_STACK(s.stack), s.screenRecording->widget(), "screenRecording");
    gtk_stack_add_named(GTK_STACK(s.stack), s.ready->widget(), "ready");
    gtk_stack_add_named(GTK_STACK(s.stack), s.account->widget(), "account");
    gtk_box_pack_start(GTK_BOX(column), s.stack, TRUE, TRUE, 0);
    // The indicator stands where the gap is, except on the account screen, which has the gap alone.
    g_signal_connect(s.indicator, "show", G_CALLBACK(+[](GtkWidget*, gpointer gap) { gtk_widget_hide(GTK_WIDGET(gap)); }),
                     accountGap);
    g_signal_connect(s.indicator, "hide", G_CALLBACK(+[](GtkWidget*, gpointer gap) { gtk_widget_show(GTK_WIDGET(gap)); }),
                     accountGap);

    GtkWidget* close = styledButton(gtk_image_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_MENU),
                                    "orbel-close");
    atk_object_set_name(gtk_widget_get_accessible(close), "Close");
    gtk_widget_set_tooltip_text(close, "Close");
    gtk_widget_set_halign(close, GTK_ALIGN_END);
    gtk_widget_set_valign(close, GTK_ALIGN_START);
    g_object_set(close, "margin-top", 10, "margin-end", 10, nullptr);
    // Out of the Tab order, so the focus cannot land here when the window maps; from the keyboard
    // Escape does the same.
    gtk_widget_set_can_focus(close, FALSE);
    onClicked(close, [window = s.window] { gtk_window_close(GTK_WINDOW(window)); });
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), close);
    gtk_widget_show_all(overlay);
    // show_all has just shown the gap as well. It is hidden before the first render, which shows
    // it again through the indicator's \"hide\" signal if the first screen has no step; hidden
    // afterwards, it would be missing there.
    gtk_widget_hide(accountGap);

    // The observer hears about later changes, so the state at this moment needs a render of its
    // own.
    s.observation = views.observe([&s](const Change&) { s.render(); });
    s.render();
}

void GtkOnboardingWindow::setWillClose(std::function<void()> handler) { state_->willClose = std::move(handler); }

void GtkOnboardingWindow::setLevel(WindowLevel level) {
    level_ = level;
    // Floating keeps the window above others; a change to another level takes that away again.
    state_->placement.setKeptAbove(state_->ensureWindow(), level == WindowLevel::floating);
}

// Centres the card in the visible frame of the screen it is on, or of the main screen if its
// middle lies on none; with no screen at all it stays put. In a visible frame of 1920 × 1040 at
// the origin it lands at (746, 270). Zero seconds asks for a jump, not a slide.
void GtkOnboardingWindow::center() {
    auto where = screen();
    if (!where) where = GdkScreens(state_->placement).mainScreen();
    if (!where) return;
    const Rect visible = where->visibleFrame;
    animateFrame(Rect{visible.x + (visible.width - kWidth) / 2, visible.y + (visible.height - kHeight) / 2,
                      double(kWidth), double(kHeight)},
                 0);
}

void GtkOnboardingWindow::activateAndMakeKey() {
    GtkWidget* window = state_->ensureWindow();
    // The focus is set before showing, since GTK would otherwise choose a widget itself at
    // mapping. If the window is already visible, the focus stays where the user has it.
    if (!gtk_widget_get_visible(window)) state_->focusMainButton();
    gtk_widget_show(window);
    state_->placement.activate(window);
}

// Hides without running the willClose handler, which belongs to closing by the user. The animation
// is stopped first so that it does not go on moving a hidden window.
void GtkOnboardingWindow::orderOut() {
    if (!state_->window) return;
    state_->animation->stop();
    gtk_widget_hide(state_->window);
}

bool GtkOnboardingWindow::isVisible() const { return state_->window && gtk_widget_get_visible(state_->window); }

// The comma matters: the animation is created by ensureWindow, so the window has to be built
// before its frame can be asked for.
Rect GtkOnboardingWindow::frame() const { return state_->ensureWindow(), state_->animation->frame(); }

void GtkOnboardingWindow::animateFrame(Rect frame, double seconds) {
    state_->ensureWindow();
    state_->animation->animateTo(frame, seconds);
}

// The window counts as being on the screen that holds its middle, so one straddling two screens
// belongs to the side with its centre. The result is empty if the middle lies outside them.
std::optional<Screen> GtkOnboardingWindow::screen() const {
    GdkScreens screens(state_->placement);
    const auto all = screens.screens();
    const Rect current = frame();
    const Point middle{current.x + current.width / 2, current.y + current.height / 2};
    for (const Screen& candidate : all) {
        if (candidate.frame.contains(middle)) return candidate;
    }
    return std::nullopt;
}

void* GtkOnboardingWindow::nativeWindow() const { return state_->ensureWindow(); }

}  // namespace orbel
