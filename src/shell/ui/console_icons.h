#pragma once
// The console's pictures, drawn in code: the navigation image list (small
// and large sizes of the same pictures), the tool bar image list, the fixed
// tool bar buttons, the server and tray icons and the splash picture.
//
// The navigation definition and the tool bar definition address pictures
// by their index in these lists (see kNavigationImageCount).

#include <QIcon>
#include <QPixmap>

namespace corvanta {

inline constexpr int kNavigationImageCount = 30;
inline constexpr int kToolbarImageCount = 14;

// Index out of range: the picture of index 0.
QIcon NavigationIcon(int index);
QIcon ToolbarIcon(int index);

enum class FixedIcon { Connect, Disconnect, Help, Server, Tray };
QIcon ConsoleIcon(FixedIcon which);

QPixmap SplashPixmap();

}  // namespace corvanta
