/*
 * Builds and shows a modal chart window from two texts: Name=Value settings for the window, and
 * data with one series on each line. Visualizar puts both texts into a local window and calls
 * FormShow, which reads the settings, starts the chart, passes each non-blank line to AgregarSerie
 * and finishes the chart. The drawing is done by an optional extension held in fGrafico, so code
 * that draws tests that member first. The palette position runs on from one series to the next,
 * and FormShow must fill the palette and reset the position before the first series is added.
 */
#include "tools/TfGENEGRAF.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "helpers/NombresTipos.h"
#include "helpers/Mensajes.h"
#include "platform/extensiones/Extensiones.h"
#include "platform/format/Regional.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace genegraf {

// The order is the order of use: SiguienteColorPaleta deals the names from the front and stays on
// the last. Each name is later turned into a colour by ColorDeNombre.
const QStringList kPaleta = {
    QStringLiteral("Rojo"),        QStringLiteral("Azul"),        QStringLiteral("Amarillo"),
    QStringLiteral("Verde"),       QStringLiteral("Fucsia"),      QStringLiteral("Rojo Oscuro"),
    QStringLiteral("Azul Marino"), QStringLiteral("Oliva"),       QStringLiteral("Esmeralda"),
    QStringLiteral("Purpura"),     QStringLiteral("Aguamarina"),  QStringLiteral("Verde Claro"),
    QStringLiteral("Negro"),       QStringLiteral("Gris Oscuro"), QStringLiteral("Gris"),
    QStringLiteral("Gris Claro"),  QStringLiteral("Plateado"),    QStringLiteral("Blanco")};

// The Name=Value items of a text whose items are separated by ";" or by
// line breaks.
QStringList ItemsGrafico(const QString& Texto)
{
    // Both separators become a line feed and carriage returns are dropped, so "A=1;B=2\r\nC=3"
    // gives three items. A value therefore cannot contain ";". Empty text gives one empty item,
    // which matches no name asked for here.
    QString t = Texto;
    t.replace(QLatin1Char(';'), QLatin1Char('\n'));
    t.remove(QLatin1Char('\r'));
    return t.split(QLatin1Char('\n'));
}

// The value of the item named Nombre; empty when there is none.
QString ValorItemGrafico(const QStringList& Items, const QString& Nombre)
{
    // The first match wins, and names are compared exactly, with case and spaces counting. The
    // value is everything after the first "=", so "Titulo=a=b" gives "a=b".
    for (const QString& item : Items)
        if (item.section(QLatin1Char('='), 0, 0) == Nombre)
            return item.section(QLatin1Char('='), 1);
    return QString();
}

// One point of "Valores": X, Y, its label and its own colour name.
struct TPuntoGrafico {
    int X = 0;
    double Y = 0;
    QString Etiqueta, Color;
};

// Reads points written as X:Y:label:colour and separated by "/". For example,
// "1:10:Ene:Azul/2:20:Feb/" gives (1, 10, "Ene", "Azul") and (2, 20, "Feb") with no colour of its
// own. Labels cannot contain ":" or "/", since both are split on.
QList<TPuntoGrafico> PuntosGrafico(const QString& Valores)
{
    QList<TPuntoGrafico> puntos;
    for (const QString& pieza : Valores.split(QLatin1Char('/'))) {
        // An empty piece ends the list, so a closing "/" is harmless, but in "1:5//2:7" the second
        // point is not read.
        if (pieza.isEmpty())
            break;
        const QStringList partes = pieza.split(QLatin1Char(':'));
        TPuntoGrafico p;
        bool x = false;
        // X must be a whole number: "1.5" fails the conversion and drops the point. Missing parts
        // read as empty text, so a piece without ":" has no Y to read.
        p.X = partes.value(0).trimmed().toInt(&x);
        long double y = 0;
        // A point whose X or Y cannot be read is left out.
        if (!x || !fw::LeerNumeroRegional(partes.value(1).trimmed(), y))
            continue;
        p.Y = static_cast<double>(y);
        p.Etiqueta = partes.value(2);
        p.Color = partes.value(3);
        puntos << p;
    }
    return puntos;
}

// A downward triangle on a transparent square, the brush of an
// "inverted triangle" point.
QImage TrianguloInvertido(const QColor& Color, int Lado)
{
    QImage imagen(Lado, Lado, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be cleared before the triangle is
    // painted. Y grows downwards, which puts the tip at the bottom.
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath camino;
    camino.moveTo(0, 0);
    camino.lineTo(Lado, 0);
    camino.lineTo(Lado / 2.0, Lado);
    camino.closeSubpath();
    p.fillPath(camino, Color);
    return imagen;
}

} // namespace genegraf

using namespace genegraf;

TfGENEGRAF::TfGENEGRAF(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fGENEGRAF"), QString(), Parent)
{
    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    auto boton = [this](QToolButton*& B, const QString& Nombre, const QString& Texto, const QString& Pista,
                        bool Conmutador) {
        B = new QToolButton(PanelControl);
        B->setObjectName(Nombre);
        B->setText(Texto);
        B->setToolTip(Pista);
        B->setCheckable(Conmutador);
        // The handler is found by name, the button's object name plus "Click", so renaming a
        // button means renaming its handler too.
        ConectarBoton(B, Nombre + QStringLiteral("Click"));
    };
    boton(pbEtiqueta_Leyenda, QStringLiteral("pbEtiqueta_Leyenda"), QStringLiteral("Leyenda"),
          QStringLiteral("Ver/No Ver Leyenda"), true);
    boton(pbEtiqueta2_Marcas, QStringLiteral("pbEtiqueta2_Marcas"), QStringLiteral("Marcas"),
          QStringLiteral("Ver/No Ver Marcas"), true);
    boton(pbImprimir, QStringLiteral("pbImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir el Gráfico"),
          false);
    auto* barra = new QHBoxLayout(PanelControl);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->addWidget(pbEtiqueta_Leyenda);
    barra->addWidget(pbEtiqueta2_Marcas);
    barra->addSpacing(8);
    barra->addWidget(pbImprimir);
    barra->addStretch();

    // Without the extension a label with the missing-extension message takes the chart's place.
    // Chart1 is thus a valid widget for the layout in both cases, while fGrafico is set only in
    // the first.
    if (auto* graficos = fw::ext::Interfaz<fw::ext::IExtensionGraficos>(fw::ext::TExtension::Graficos)) {
        fGrafico = graficos->CrearGrafico(this);
        Chart1 = fGrafico->Control();
    } else {
        auto* aviso = new QLabel(fw::ext::MensajeFalta(fw::ext::TExtension::Graficos), this);
        aviso->setWordWrap(true);
        Chart1 = aviso;
    }
    Chart1->setObjectName(QStringLiteral("Chart1"));
    PanelStatusBar = new QStatusBar(this);
    PanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(PanelControl);
    principal->addWidget(Chart1, 1);
    principal->addWidget(PanelStatusBar);
    // The size the caller asks for stands, however small.
    principal->setSizeConstraint(QLayout::SetNoConstraint);
    resize(343, 266);
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
}

TfGENEGRAF::~TfGENEGRAF() = default;

void TfGENEGRAF::Visualizar(const QString& Parametros, const QString& Datos)
{
    // Checked before the window is built, so the user gets an error message instead of an empty
    // dialog.
    if (!fw::ext::Disponible(fw::ext::TExtension::Graficos)) {
        MensajeError(fw::ext::MensajeFalta(fw::ext::TExtension::Graficos));
        return;
    }
    TfGENEGRAF ventana;
    // Both texts must be set before FormShow, which parses them and adds the series. The window is
    // a local object and ends with this call.
    ventana.ParametrosGrafico = Parametros;
    ventana.DatosGrafico = Datos;
    ventana.FormShow(&ventana);
    ventana.ShowModal();
}

QString TfGENEGRAF::SiguienteColorPaleta()
{
    // The index is held at the last entry: with 18 names the position goes from 0 to 17, and from
    // the 18th request on the answer is the last name. An empty palette gives an empty name.
    const QString nombre = Paleta.value(std::min(PosicionPaleta, int(Paleta.size()) - 1));
    if (PosicionPaleta < Paleta.size() - 1)
        ++PosicionPaleta;
    return nombre;
}

void TfGENEGRAF::FormShow(QObject*)
{
    Paleta = kPaleta;
    // Reset once per showing, not per series: if a first series takes three palette colours, the
    // next one starts at the fourth, "Verde".
    PosicionPaleta = 0;
    IXLineSeries = IXPieSeries = IXBarSeries = IXPointSeries = IXHorizBarSeries = 0;
    ListaDatos = ItemsGrafico(ParametrosGrafico);
    // Here a line break separates series, so within one series only ";" can separate items. A
    // carriage return left at a line's end is removed later by ItemsGrafico.
    ListaDatosGrafico = DatosGrafico.split(QLatin1Char('\n'));

    Series.clear();
    const QString titulo = ValorItemGrafico(ListaDatos, QStringLiteral("Titulo"));
    SetCaption(titulo);
    if (fGrafico)
        fGrafico->Empezar(titulo,
                          ValorItemGrafico(ListaDatos, QStringLiteral("ColorFondo")) != QLatin1String("Ninguno"));
    // Marks and legend are off unless the setting is exactly "SI", whereas the two panels below
    // are shown unless theirs is exactly "NO".
    pbEtiqueta2_Marcas->setChecked(ValorItemGrafico(ListaDatos, QStringLiteral("Marcas")) == QLatin1String("SI"));
    pbEtiqueta_Leyenda->setChecked(ValorItemGrafico(ListaDatos, QStringLiteral("Leyenda")) == QLatin1String("SI"));
    const QString medidas = ValorItemGrafico(ListaDatos, QStringLiteral("Medidas"));
    bool anchoOk = false, altoOk = false;
    // "320x240" gives 320 by 240. Each side falls back by itself: "320" gives 320 by 100, and an
    // absent setting 200 by 100. The separator is a lower-case "x". The sizes are scaled only
    // after the defaults are filled in.
    int ancho = medidas.section(QLatin1Char('x'), 0, 0).trimmed().toInt(&anchoOk);
    int alto = medidas.section(QLatin1Char('x'), 1, 1).trimmed().toInt(&altoOk);
    if (!anchoOk)
        ancho = 200;
    if (!altoOk)
        alto = 100;
    resize(TfGENEINIC::ScaleValue(ancho), TfGENEINIC::ScaleValue(alto));
    PanelControl->setVisible(ValorItemGrafico(ListaDatos, QStringLiteral("PanelControl")) != QLatin1String("NO"));
    PanelStatusBar->setVisible(ValorItemGrafico(ListaDatos, QStringLiteral("StatusBar")) != QLatin1String("NO"));

    for (const QString& linea : std::as_const(ListaDatosGrafico))
        if (!linea.trimmed().isEmpty())
            AgregarSerie(linea);
    // The axes; a bar series names its bars by the points' labels.
    if (fGrafico)
        fGrafico->Terminar();
    // setChecked does not emit clicked, so the handlers are called directly to bring the chart in
    // line with the buttons, once the series are in it.
    pbEtiqueta_LeyendaClick(this);
    pbEtiqueta2_MarcasClick(this);
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
}

void TfGENEGRAF::AgregarSerie(const QString& Linea)
{
    const QStringList items = ItemsGrafico(Linea);
    const QString tipo = ValorItemGrafico(items, QStringLiteral("Tipo"));
    const QColor colorSerie = ColorDeNombre(ValorItemGrafico(items, QStringLiteral("Color")));
    const QList<TPuntoGrafico> puntos = PuntosGrafico(ValorItemGrafico(items, QStringLiteral("Valores")));
    // Each point's colour: its own, else the series', else the palette's.
    QList<QColor> colores;
    // Builds exactly one colour per point, in the same order, which the loop filling serie.Puntos
    // relies on. A series colour that comes out black counts as none, so its points draw on the
    // palette. Only points that reach that last case advance the palette.
    for (const TPuntoGrafico& p : puntos) {
        if (!p.Color.isEmpty())
            colores << ColorDeNombre(p.Color);
        else if (colorSerie != QColor(Qt::black))
            colores << colorSerie;
        else
            colores << ColorDeNombre(SiguienteColorPaleta());
    }

    fw::ext::TSerieGrafico serie;
    if (tipo == QLatin1String("Lineas")) {
        serie.Tipo = fw::ext::TTipoSerieGrafico::Lineas;
        ++IXLineSeries;
    } else if (tipo == QLatin1String("Puntos")) {
        serie.Tipo = fw::ext::TTipoSerieGrafico::Puntos;
        // The marker is one image for the whole series, painted in the first point's colour, or
        // red when no point could be read. This is why the colours are worked out before the kind
        // is examined.
        if (ValorItemGrafico(items, QStringLiteral("Estilo")) == QLatin1String("Triangulo Invertido"))
            serie.Marca = TrianguloInvertido(colores.value(0, Qt::red), 12);
        ++IXPointSeries;
    } else if (tipo == QLatin1String("Tarta")) {
        serie.Tipo = fw::ext::TTipoSerieGrafico::Tarta;
        ++IXPieSeries;
    } else if (tipo == QLatin1String("Barras")) {
        serie.Tipo = fw::ext::TTipoSerieGrafico::Barras;
        ++IXBarSeries;
    } else if (tipo == QLatin1String("BarrasH")) {
        serie.Tipo = fw::ext::TTipoSerieGrafico::BarrasH;
        ++IXHorizBarSeries;
    } else {
        return; // a kind the window does not draw
    }
    for (int i = 0; i < puntos.size(); ++i)
        serie.Puntos << fw::ext::TPuntoSerieGrafico{double(puntos.at(i).X), puntos.at(i).Y, puntos.at(i).Etiqueta,
                                                    colores.at(i)};
    serie.Titulo = ValorItemGrafico(items, QStringLiteral("Titulo"));
    serie.IncluirEnLeyenda = ValorItemGrafico(items, QStringLiteral("IncluirEnLeyenda")) == QLatin1String("SI");
    if (fGrafico)
        fGrafico->AgregarSerie(serie);
    // Kept even when there is no chart to draw on. A series of an unknown kind has already
    // returned and is neither stored nor counted.
    Series << serie;
}

// Copies the button's state to the chart. It reads the state rather than flipping it, so FormShow
// can call it too without changing the setting.
void TfGENEGRAF::pbEtiqueta_LeyendaClick(QObject*)
{
    if (fGrafico)
        fGrafico->VerLeyenda(pbEtiqueta_Leyenda->isChecked());
}

void TfGENEGRAF::pbEtiqueta2_MarcasClick(QObject*)
{
    if (fGrafico)
        fGrafico->VerMarcas(pbEtiqueta2_Marcas->isChecked());
}

void TfGENEGRAF::pbImprimirClick(QObject*)
{
    if (!fGrafico)
        return;
    QPrinter impresora;
    // Set before the dialog, so that it opens with 5 mm margins. If the dialog is not accepted,
    // nothing is painted and no print job starts.
    impresora.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    if (!PuertaPantallas().DialogoImpresion(impresora))
        return;
    // The chart fills the printable page.
    QPainter pintor(&impresora);
    // The painter is opened only after the dialog, because the page setup has to be settled before
    // painting begins. Its initial viewport is the page area in device pixels. It is destroyed
    // before the printer, which ends the job.
    fGrafico->Dibujar(pintor, pintor.viewport());
}
