// Build tool: makes the installed icons from the program's own icon (the XPM
// compiled into the program): PNGs at the theme's sizes, scaled by whole
// pixels so the drawing stays sharp, and an SVG with one rectangle per run of
// equal pixels.
//
//   icon_maker ICON.xpm OUTDIR SIZE...
// writes OUTDIR/SIZE/vesk.png for each size and OUTDIR/vesk.svg.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

namespace {

bool WriteSvg(const QImage& icon, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\""
        << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width();) {
            QRgb pixel = icon.pixel(x, y);
            int run = 1;
            while (x + run < icon.width() && icon.pixel(x + run, y) == pixel)
                ++run;
            if (qAlpha(pixel) != 0)
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run
                    << "\" height=\"1\" fill=\"" << QColor(pixel).name() << "\"/>\n";
            x += run;
        }
    }
    out << "</svg>\n";
    out.flush();
    return file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icon_maker ICON.xpm OUTDIR SIZE...\n");
        return 2;
    }
    QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "icon_maker: cannot read %s\n", argv[1]);
        return 1;
    }
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    QString outDir = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        int size = QString::fromLatin1(argv[i]).toInt();
        QString dir = outDir + QLatin1Char('/') + QString::number(size);
        QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (size <= 0 || !QDir().mkpath(dir) || !scaled.save(dir + QStringLiteral("/vesk.png"))) {
            std::fprintf(stderr, "icon_maker: cannot write the %s px icon\n", argv[i]);
            return 1;
        }
    }
    if (!WriteSvg(icon, outDir + QStringLiteral("/vesk.svg"))) {
        std::fprintf(stderr, "icon_maker: cannot write the SVG icon\n");
        return 1;
    }
    return 0;
}
