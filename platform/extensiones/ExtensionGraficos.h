#pragma once
// The chart side of the chart library (libfornwix_graficos.so, Qt Charts):
// a flat chart drawn from series the program describes.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

namespace fw::ext {

enum class TTipoSerieGrafico { Lineas, Puntos, Tarta, Barras, BarrasH };

struct TPuntoSerieGrafico {
    double X = 0;
    double Y = 0;
    QString Etiqueta;
    QColor Color;
};

struct TSerieGrafico {
    TTipoSerieGrafico Tipo = TTipoSerieGrafico::Lineas;
    QString Titulo;
    bool IncluirEnLeyenda = false;
    // Points drawn as this picture instead of the usual mark (empty: the mark).
    QImage Marca;
    QList<TPuntoSerieGrafico> Puntos;
};

// What a chart drew of one series, as its drawing library holds it.
struct TSerieDibujada {
    TTipoSerieGrafico Tipo = TTipoSerieGrafico::Lineas;
    QString Titulo;
    // Each point (X, Y); of a pie or bars, each slice or bar (its place, its value).
    QList<QPointF> Puntos;
    QList<QColor> Colores; // each point's, slice's or bar's colour
    QStringList Etiquetas; // each slice's or bar's label
    QStringList Categorias; // the names of the bars on their axis
    bool EnLeyenda = false;
    bool MarcasVisibles = false;
};

class IGrafico {
public:
    virtual ~IGrafico() = default;
    // The chart's control, a child of the parent it was made for.
    virtual QWidget* Control() = 0;
    // Takes every series away and sets the title and the background (a
    // gradient, or plain white).
    virtual void Empezar(const QString& Titulo, bool FondoDegradado) = 0;
    virtual void AgregarSerie(const TSerieGrafico& Serie) = 0;
    // The axes once every series is in.
    virtual void Terminar() = 0;
    virtual void VerLeyenda(bool Ver) = 0;
    virtual void VerMarcas(bool Ver) = 0;
    virtual void Dibujar(QPainter& Pintor, const QRect& Destino) = 0;
    virtual QList<TSerieDibujada> SeriesDibujadas() const = 0;
    virtual bool LeyendaVisible() const = 0;
};

class IExtensionGraficos {
public:
    // A chart, child of Padre and freed with it.
    virtual IGrafico* CrearGrafico(QWidget* Padre) = 0;

protected:
    ~IExtensionGraficos() = default;
};

} // namespace fw::ext
