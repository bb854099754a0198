#pragma once

#include "notch/NotchTactileButtonStyle.h"

#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// Small builders for the island's GTK widgets. Every widget carries the style classes given; the island's style
// sheet (NotchStyleSheet) sizes and colours them. A button's accessible name is its visible text, or the tooltip
// when it shows only a symbol, as a screen reader expects.
namespace notch_widgets {

GtkWidget* label(const std::string& text, const std::string& classes);
// The desktop's symbolic icon standing for one of the texts' symbol names, at `pixelSize`.
GtkWidget* symbol(const std::string& symbolName, int pixelSize, const std::string& classes);
GtkWidget* box(bool horizontal, int spacing, const std::string& classes = "");
GtkWidget* flexibleSpace();
// A button whose label stays put when pressed.
inline constexpr std::optional<NotchTactileButtonStyle> kPlainButton;
// A flat button holding `child`, its label pressed in `style`; `pressed` runs on activation.
GtkWidget* button(GtkWidget* child, const std::string& classes, std::optional<NotchTactileButtonStyle> style,
                  std::function<void()> pressed);
// A row of a symbol and a text on a button.
GtkWidget* symbolTextButton(const std::string& symbolName, int symbolSize, const std::string& text,
                            const std::string& classes, NotchTactileButtonStyle style, std::function<void()> pressed);
// Replaces both on a button made by symbolTextButton.
void setSymbolAndText(GtkWidget* button, const std::string& symbolName, int symbolSize, const std::string& text);
// Appends `child` to a box; `expand` gives it the room left over.
void pack(GtkWidget* box, GtkWidget* child, bool expand = false);
void setAccessibleName(GtkWidget* widget, const std::string& name);
void setTooltip(GtkWidget* widget, const std::string& text);
void addClasses(GtkWidget* widget, const std::string& classes);
// Replaces the label's text, or the text of the first label inside the widget.
void setText(GtkWidget* widget, const std::string& text);
void setSymbol(GtkWidget* image, const std::string& symbolName, int pixelSize);
void setClass(GtkWidget* widget, const std::string& name, bool on);

}  // namespace notch_widgets

}  // namespace orbel
