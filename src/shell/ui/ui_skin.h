// The skin folder: the layouts (Qt Designer ".ui" files), the style sheet,
// pictures and fonts every window is built from. Layouts are asked for by the
// names the windows know them by ("FrameWnd.xml" or "FrameWnd"); the file
// read is "<skin>/FrameWnd.ui".
#pragma once

#include <functional>
#include <map>
#include <string>

class QWidget;

namespace ui {

// "<program folder>/skin" unless set. Setting it also registers the "skin:"
// search prefix that style sheets and image names resolve against.
void SetSkinFolder(const std::string& folder);
std::string SkinFolder();

// "FrameWnd.xml" -> "<skin>/FrameWnd.ui".
std::string LayoutPath(const std::string& layoutName);
// A picture named by a layout or the code ("bg-bum-active.png"): the file in
// "<skin>/images/", or the name itself when it is already a path.
std::string ImagePath(const std::string& imageName);

// Creates the widget for a layout element by its object name, in place of the
// plain widget the layout file holds there ("ChatHistory" -> the data view).
using ControlFactory = std::map<std::string, std::function<QWidget*(QWidget* parent)>>;

// Builds the layout `layoutName` under `parent`. Null when the file is
// missing or not a layout; the reason goes to the run log.
QWidget* LoadLayout(const std::string& layoutName, QWidget* parent, const ControlFactory* factory = nullptr);

// Applies "<skin>/skin.qss" and the font file of `languageCode`
// ("<skin>/<code>.xml": <Font family="..." size="..."/>) to the application.
// Called at start and after a language switch.
void ApplySkin(const std::string& languageCode);

}  // namespace ui
