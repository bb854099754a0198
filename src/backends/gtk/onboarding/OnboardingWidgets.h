#pragma once

#include "platform/Color.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace orbel {

// How a text of the onboarding window looks: points, weight (400 regular … 700 bold), colour, monospaced or not.
struct TextStyle {
    double size = 13;
    int weight = 400;
    Color color = kWhite;
    bool monospace = false;
};

// A label drawn in `style`, wrapping when `wrap` is set; its text is also its accessible name.
GtkWidget* styledLabel(const std::string& text, const TextStyle& style, bool wrap = false);
// Changes the text and keeps the style; nothing happens when the text is the same.
void setLabelText(GtkWidget* label, const std::string& text);
void setLabelStyle(GtkWidget* label, const TextStyle& style);

// A flat button whose content is `child`, styled by the onboarding style sheet's class `styleClass`.
GtkWidget* styledButton(GtkWidget* child, const char* styleClass);
// A button reading `title` in `style`.
GtkWidget* textButton(const std::string& title, const TextStyle& style, const char* styleClass);
// The label inside a textButton.
GtkWidget* buttonLabel(GtkWidget* button);
// Sets the title of a textButton, and its accessible name with it.
void setButtonTitle(GtkWidget* button, const std::string& title);

// Runs `handler` on every click (or Return and Space while focused); lives as long as the widget.
void onClicked(GtkWidget* button, std::function<void()> handler);

// A drawing area of a fixed size that paints with `paint`, given the allocated width and height.
GtkWidget* paintedArea(int width, int height, std::function<void(cairo_t*, double, double)> paint);

void setSourceColor(cairo_t* cr, const Color& color);
// Adds a capsule (a rounded rectangle with half-height radius) to the path.
void addCapsule(cairo_t* cr, double x, double y, double width, double height);
void addRoundedRectAt(cairo_t* cr, double x, double y, double width, double height, double radius);

}  // namespace orbel
