// main() of every widget test: one QApplication for the whole run, then
// GoogleTest. The tests run on the offscreen platform (set by CTest).
#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
