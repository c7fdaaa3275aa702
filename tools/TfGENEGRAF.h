#pragma once
// The chart window: draws a flat chart from two texts. ParametrosGrafico
// holds the settings (Name=Value items separated by ";" or line breaks:
// "Titulo", "ColorFondo", "Vista3D", "Marcas", "Leyenda", "Medidas"
// (width x height at 96 DPI), "PanelControl", "StatusBar"); DatosGrafico one
// line per series ("Tipo" Lineas/Tarta/Barras/Puntos/BarrasH, "Color",
// "Titulo", "IncluirEnLeyenda", "Estilo", "Valores": points "X:Y:label:colour"
// separated by "/"). Points without a colour of their own, in a series
// without one, take the palette colours in turn across the whole chart.
//
// TModuloDatos::VisualizarGrafico reaches it through the door: one window
// per call, shown modally and freed (Visualizar). Any number of series of
// each kind. Headless use: SetResponder plays the user on the shown window.
//
// The chart is drawn by the chart library (Qt Charts), loaded when the first
// chart opens; without it the window is not opened and the user is told why.
#include "common/dialogs/TDialogoComun.h"
#include "platform/extensiones/ExtensionGraficos.h"

#include <QList>
#include <QString>
#include <QStringList>

class QToolButton;

class TfGENEGRAF : public TDialogoModal<TfGENEGRAF> {
    Q_OBJECT
public:
    explicit TfGENEGRAF(QWidget* Parent = nullptr);
    ~TfGENEGRAF() override;

    // Creates the window, shows the chart of the two texts and frees it.
    static void Visualizar(const QString& Parametros, const QString& Datos);

    // ---- Components ----
    QWidget* PanelControl = nullptr;
    QToolButton* pbEtiqueta_Leyenda = nullptr;
    QToolButton* pbEtiqueta2_Marcas = nullptr;
    QToolButton* pbImprimir = nullptr;
    // The chart's control (or the notice that the chart library is missing).
    QWidget* Chart1 = nullptr;
    QWidget* PanelStatusBar = nullptr;

    // ---- The two texts and what is read from them ----
    QString ParametrosGrafico;
    QString DatosGrafico;
    QStringList ListaDatos; // the settings, one Name=Value a line
    QStringList ListaDatosGrafico; // the series lines
    // The series given to the chart, of every kind, in drawing order.
    QList<fw::ext::TSerieGrafico> Series;
    int IXLineSeries = 0, IXPieSeries = 0, IXBarSeries = 0, IXPointSeries = 0, IXHorizBarSeries = 0;
    // The palette's names in order, and where the next palette colour is.
    QStringList Paleta;
    int PosicionPaleta = 0;

    // The chart itself; nullptr without the chart library.
    fw::ext::IGrafico* Grafico() const { return fGrafico; }
    // The next palette colour's name (the last one once they run out).
    QString SiguienteColorPaleta();

    // ---- Handlers ----
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEtiqueta_LeyendaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEtiqueta2_MarcasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr) { }

private:
    void AgregarSerie(const QString& Linea);
    fw::ext::IGrafico* fGrafico = nullptr;
};
