// The chart library: the flat charts on Qt Charts.
#include "platform/extensiones/ExtensionGraficos.h"
#include "platform/extensiones/Extensiones.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>

namespace {

using fw::ext::TSerieGrafico;
using fw::ext::TTipoSerieGrafico;

// Draws charts in a widget that is its own view, keeping beside each Qt series a copy of the
// description it came from. The calls build on one another: Empezar clears the chart, AgregarSerie
// adds a series, Terminar makes the axes, and VerLeyenda and VerMarcas then act on the series held
// at that moment.
class TGraficoQt : public QChartView, public fw::ext::IGrafico {
public:
    // QChartView takes ownership of the QChart, so the chart and its series go with the widget.
    explicit TGraficoQt(QWidget* Padre) : QChartView(new QChart(), Padre) { setRenderHint(QPainter::Antialiasing); }

    QWidget* Control() override { return this; }

    void Empezar(const QString& Titulo, bool FondoDegradado) override
    {
        // The chart deletes its series here, so fSeries must be emptied along with it or its
        // pointers would dangle.
        chart()->removeAllSeries();
        fSeries.clear();
        QLinearGradient degradado(0, 0, 0, 1);
        // In object mode the coordinates are fractions of the painted area, so 0 to 1 runs from
        // top to bottom whatever size the chart has.
        degradado.setCoordinateMode(QGradient::ObjectMode);
        degradado.setColorAt(0, QColor(0, 128, 255));
        degradado.setColorAt(1, QColor(255, 255, 128));
        chart()->setBackgroundBrush(FondoDegradado ? QBrush(degradado) : QBrush(Qt::white));
        chart()->setPlotAreaBackgroundBrush(QColor(255, 255, 217));
        // Qt Charts hides the plot area's own background by default; without this the brush set
        // above would not show.
        chart()->setPlotAreaBackgroundVisible(true);
        chart()->setTitle(Titulo);
    }

    void AgregarSerie(const TSerieGrafico& S) override
    {
        QAbstractSeries* serie = nullptr;
        const auto& puntos = S.Puntos;
        if (S.Tipo == TTipoSerieGrafico::Lineas || S.Tipo == TTipoSerieGrafico::Puntos) {
            QXYSeries* xy = nullptr;
            if (S.Tipo == TTipoSerieGrafico::Lineas) {
                xy = new QLineSeries();
            } else {
                auto* puntosSerie = new QScatterSeries();
                // A picture used as the mark fills a rectangle, which keeps its corners, and the
                // transparent pen leaves it without an outline.
                if (!S.Marca.isNull()) {
                    puntosSerie->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
                    puntosSerie->setBrush(S.Marca);
                    puntosSerie->setPen(QColor(Qt::transparent));
                }
                xy = puntosSerie;
            }
            for (int i = 0; i < puntos.size(); ++i) {
                xy->append(puntos.at(i).X, puntos.at(i).Y);
                // The colour is stored under the point's index, so the point has to be appended
                // first.
                xy->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, puntos.at(i).Color);
            }
            // The series' own colour is that of its first point; an empty series has no first
            // point to ask.
            if (!puntos.isEmpty())
                xy->setColor(puntos.first().Color);
            xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
            serie = xy;
        } else if (S.Tipo == TTipoSerieGrafico::Tarta) {
            auto* tarta = new QPieSeries();
            // The slices all go in before a label is written, because percentage() depends on
            // their sum: values 30 and 10 labelled A and B become "A 75%" and "B 25%". Shares are
            // rounded to whole numbers, so they need not add up to 100.
            for (const auto& p : puntos)
                tarta->append(p.Etiqueta, p.Y)->setColor(p.Color);
            // A slice's mark: its label and its share of the whole.
            for (QPieSlice* porcion : tarta->slices())
                porcion->setLabel(porcion->label() + QLatin1Char(' ')
                                  + QString::number(porcion->percentage() * 100, 'f', 0) + QLatin1Char('%'));
            serie = tarta;
        } else {
            // One set per point, so that every bar has its own colour; each
            // set holds its value at its point's place only.
            const bool horizontal = S.Tipo == TTipoSerieGrafico::BarrasH;
            // Stacked series put the sets of one category in a single bar, so the zeros of the
            // other sets take no room; grouped bars would leave a gap for each.
            QAbstractBarSeries* barras = horizontal
                                             ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries())
                                             : static_cast<QAbstractBarSeries*>(new QStackedBarSeries());
            // Values 5, 7 and 9 become the sets (5, 0, 0), (0, 7, 0) and (0, 0, 9), so n points
            // take n times n values. SeriesDibujadas reads this diagonal back.
            for (int i = 0; i < puntos.size(); ++i) {
                auto* conjunto = new QBarSet(puntos.at(i).Etiqueta);
                for (int j = 0; j < puntos.size(); ++j)
                    *conjunto << (i == j ? puntos.at(i).Y : 0.0);
                conjunto->setColor(puntos.at(i).Color);
                barras->append(conjunto);
            }
            barras->setLabelsFormat(QStringLiteral("@value"));
            serie = barras;
        }
        serie->setName(S.Titulo);
        // The chart takes ownership of the series; fSeries keeps a plain pointer to it.
        chart()->addSeries(serie);
        fSeries.push_back({serie, S});
    }

    void Terminar() override
    {
        // Default axes are built from the series already in the chart, so this must follow the
        // last AgregarSerie.
        chart()->createDefaultAxes();
        // A bar series names its bars by the points' labels.
        for (const auto& [serie, descripcion] : fSeries)
            if (auto* barras = qobject_cast<QAbstractBarSeries*>(serie)) {
                QStringList etiquetas;
                for (const auto& p : descripcion.Puntos)
                    etiquetas << p.Etiqueta;
                // The category axis holds a name once and bars meet categories by position, so
                // labels A, A, B would give two names for three bars. With an empty or repeated
                // label the default categories stay.
                if (etiquetas.contains(QString()) || etiquetas.removeDuplicates() > 0)
                    continue;
                for (QAbstractAxis* eje : barras->attachedAxes())
                    if (auto* categorias = qobject_cast<QBarCategoryAxis*>(eje))
                        categorias->setCategories(etiquetas);
            }
    }

    void VerLeyenda(bool Ver) override
    {
        chart()->legend()->setVisible(Ver);
        // A pie has a legend marker per slice and a bar series one per set, so the description's
        // flag goes to all the markers of its series.
        for (const auto& [serie, descripcion] : fSeries)
            for (QLegendMarker* marca : chart()->legend()->markers(serie))
                marca->setVisible(descripcion.IncluirEnLeyenda);
    }

    void VerMarcas(bool Ver) override
    {
        for (const auto& entrada : fSeries) {
            QAbstractSeries* serie = entrada.first;
            if (auto* xy = qobject_cast<QXYSeries*>(serie))
                xy->setPointLabelsVisible(Ver);
            else if (auto* tarta = qobject_cast<QPieSeries*>(serie))
                tarta->setLabelsVisible(Ver);
            else if (auto* barras = qobject_cast<QAbstractBarSeries*>(serie))
                barras->setLabelsVisible(Ver);
        }
    }

    // The viewport is scaled into Destino with its proportions kept, so a target of another shape
    // is not filled completely.
    void Dibujar(QPainter& Pintor, const QRect& Destino) override { render(&Pintor, Destino); }

    bool LeyendaVisible() const override { return chart()->legend()->isVisible(); }

    // Reports what the Qt objects hold now, not what was asked for; Tipo alone comes from the
    // stored description.
    QList<fw::ext::TSerieDibujada> SeriesDibujadas() const override
    {
        QList<fw::ext::TSerieDibujada> r;
        for (const auto& [serie, descripcion] : fSeries) {
            fw::ext::TSerieDibujada d;
            d.Tipo = descripcion.Tipo;
            d.Titulo = serie->name();
            for (QLegendMarker* marca : chart()->legend()->markers(serie))
                d.EnLeyenda = d.EnLeyenda || marca->isVisible();
            if (auto* xy = qobject_cast<QXYSeries*>(serie)) {
                d.MarcasVisibles = xy->pointLabelsVisible();
                for (int i = 0; i < xy->count(); ++i) {
                    d.Puntos << xy->at(i);
                    d.Colores << xy->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color).value<QColor>();
                }
            } else if (auto* tarta = qobject_cast<QPieSeries*>(serie)) {
                const QList<QPieSlice*> porciones = tarta->slices();
                for (int i = 0; i < porciones.size(); ++i) {
                    d.MarcasVisibles = d.MarcasVisibles || porciones[i]->isLabelVisible();
                    // Slices have no x of their own, so their position in the pie stands in for
                    // it.
                    d.Puntos << QPointF(i, porciones[i]->value());
                    d.Colores << porciones[i]->color();
                    d.Etiquetas << porciones[i]->label();
                }
            } else if (auto* barras = qobject_cast<QAbstractBarSeries*>(serie)) {
                d.MarcasVisibles = barras->isLabelsVisible();
                const QList<QBarSet*> conjuntos = barras->barSets();
                for (int i = 0; i < conjuntos.size(); ++i) {
                    // Set i has its value at place i, its other places being zero.
                    d.Puntos << QPointF(i, conjuntos[i]->at(i));
                    d.Colores << conjuntos[i]->color();
                    d.Etiquetas << conjuntos[i]->label();
                }
                for (QAbstractAxis* eje : barras->attachedAxes())
                    if (auto* categorias = qobject_cast<QBarCategoryAxis*>(eje))
                        d.Categorias = categorias->categories();
            }
            r << d;
        }
        return r;
    }

private:
    // In the order of adding; the pointers are valid until the next Empezar.
    QList<std::pair<QAbstractSeries*, TSerieGrafico>> fSeries;
};

class TExtensionGraficosQt : public fw::ext::IExtensionGraficos {
public:
    fw::ext::IGrafico* CrearGrafico(QWidget* Padre) override { return new TGraficoQt(Padre); }
};

} // namespace

extern "C" Q_DECL_EXPORT void* fornwix_extension(int Version)
{
    static TExtensionGraficosQt extension;
    // The cast to the interface comes before the conversion to void*, because Interfaz casts the
    // pointer straight back to that interface. Another version gets nullptr, which Cargar reports
    // as a mismatch.
    return Version == fw::ext::kVersionExtensiones ? static_cast<fw::ext::IExtensionGraficos*>(&extension) : nullptr;
}
