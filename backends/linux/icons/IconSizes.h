#pragma once

// An icon resource holds several sizes of one picture. Its first (smallest) image stands for
// the picture everywhere a single image is passed; the other sizes travel with it, so that
// whoever shows it (window icon, tray pixmaps) can offer the desktop a size that stays crisp
// at a scale of 2 or more.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>
#include <vector>

namespace corvane::linuxdesk {

// Every image of the picture whose first image is `first`, smallest first: {first} for an
// image without siblings, {} for nullptr. Not new references.
std::vector<GdkPixbuf*> IconSizes(GdkPixbuf* first);

// The picture's name in the desktop's icon theme; "" when the theme does not have it.
std::string IconThemeName(GdkPixbuf* first);

// Attaches sizes[1..] and the theme name to sizes[0]; they live as long as it does.
void AttachIconSizes(const std::vector<GdkPixbuf*>& sizes, const std::string& themeName);

}  // namespace corvane::linuxdesk
