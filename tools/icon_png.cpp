// Writes each image of the program's icon as a PNG of its own size, as the
// desktop's icon theme keeps them: OUT/<size>x<size>/veloinspect.png.
//   icon_png art/program.ico OUT
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_png ICON OUT\n");
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  int written = 0;
  do {
    const QImage image = reader.read();
    if (image.isNull() || image.width() != image.height()) continue;
    const QString size = QString::number(image.width());
    const QString folder = QString::fromLocal8Bit(argv[2]) + "/" + size + "x" + size;
    if (!QDir().mkpath(folder) || !image.save(folder + "/veloinspect.png", "PNG")) {
      std::fprintf(stderr, "icon_png: cannot write %s\n", qPrintable(folder));
      return 1;
    }
    ++written;
  } while (reader.jumpToNextImage());
  if (written == 0) {
    std::fprintf(stderr, "icon_png: no image in %s: %s\n", argv[1], qPrintable(reader.errorString()));
    return 1;
  }
  return 0;
}
