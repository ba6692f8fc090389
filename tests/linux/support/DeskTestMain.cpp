// The desk tests run with GTK initialised when there is a display, since the XEmbed tray icon
// and the capture need GDK's connection; without one the display tests skip themselves.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gtk_init_check(&argc, &argv);
  return RUN_ALL_TESTS();
}
