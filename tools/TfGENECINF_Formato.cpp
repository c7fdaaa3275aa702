// The report designer's page "Formato": columnar or card listing, page
// orientation and split, and the printed width of each column, kept in a
// one-row grid whose pixel widths are stored as percentages of the page.
#include "tools/TfGENECINF.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace geneCinfFormato {

// Writes up to 15 significant digits with trailing zeros dropped, then swaps the point
// QString::number puts in for the user's decimal separator: 25.5 becomes "25,5" where that is a
// comma. AplicarFormatoColumnas reads these figures back through TextoAFloat.
QString TextoGeneral(double Valor)
{
    QString t = QString::number(Valor, 'g', 15);
    return t.replace(QLatin1Char('.'), fw::AjustesRegionales().SeparadorDecimal);
}

// The ruler under the width grid: the window draws it (PaintBox1Paint).
class TReglaCinf : public QWidget {
public:
    TReglaCinf(TfGENECINF* Form, QWidget* Padre) : QWidget(Padre), fForm(Form) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        fForm->DibujarRegla(p, width(), height());
    }

private:
    // Not owned. The ruler sits inside the form's own page, so the form outlives it.
    TfGENECINF* fForm;
};

// The cells of the width grid are drawn by the window.
class TDelegadoFormatoCinf : public QStyledItemDelegate {
public:
    TDelegadoFormatoCinf(const TfGENECINF* Form, QObject* Padre) : QStyledItemDelegate(Padre), fForm(Form) { }
    void paint(QPainter* Lienzo, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        fForm->SGFormatoColumnasDrawCell(Lienzo, Opcion, Indice.row(), Indice.column());
    }

private:
    const TfGENECINF* fForm;
};

} // namespace geneCinfFormato

using namespace geneCinfFormato;

// Builds the page as a child of the form and returns it for the caller to place. The controls are
// kept in members because the reading and writing of the options works straight on them.
QWidget* TfGENECINF::CrearPaginaFormato()
{
    auto* pagina = new QWidget(this);
    auto* caja = new QVBoxLayout(pagina);
    caja->addWidget(new QLabel(QStringLiteral("<b>Ajuste del Aspecto</b>"), pagina));
    auto* opciones = new QGridLayout;
    caja->addLayout(opciones);
    FormatoColumnar = new QRadioButton(QStringLiteral("Formato Columnar"), pagina);
    FormatoColumnar->setObjectName(QStringLiteral("FormatoColumnar"));
    // Checked before its signal is connected: FormatoClick uses PanelFormatoColumnas, which is
    // only created further down.
    FormatoColumnar->setChecked(true);
    FormatoFicha = new QRadioButton(QStringLiteral("Formato Ficha"), pagina);
    FormatoFicha->setObjectName(QStringLiteral("FormatoFicha"));
    NumeroColumnasFicha = new QSpinBox(pagina);
    NumeroColumnasFicha->setObjectName(QStringLiteral("NumeroColumnasFicha"));
    // The spin box clamps what it is given, so AplicarOpciones can pass a 0 from an unreadable
    // number and it becomes 1.
    NumeroColumnasFicha->setRange(1, 10);
    NumeroLineasMemoFicha = new QSpinBox(pagina);
    NumeroLineasMemoFicha->setObjectName(QStringLiteral("NumeroLineasMemoFicha"));
    NumeroLineasMemoFicha->setRange(1, 50);
    NumeroLineasMemoFicha->setValue(3);
    OrientacionApaisada = new QCheckBox(QStringLiteral("Orientación Apaisada"), pagina);
    OrientacionApaisada->setObjectName(QStringLiteral("OrientacionApaisada"));
    OrientacionApaisada->setToolTip(QStringLiteral("Utilizar el formato apaisado"));
    SepararPorPaginas = new QCheckBox(QStringLiteral("Separar por Páginas"), pagina);
    SepararPorPaginas->setObjectName(QStringLiteral("SepararPorPaginas"));
    SepararPorPaginas->setToolTip(QStringLiteral("Clasificar el listado por los campos seleccionados"));
    opciones->addWidget(FormatoColumnar, 0, 0);
    opciones->addWidget(FormatoFicha, 1, 0);
    opciones->addWidget(new QLabel(QStringLiteral("Número de Columnas"), pagina), 1, 1);
    opciones->addWidget(NumeroColumnasFicha, 1, 2);
    opciones->addWidget(new QLabel(QStringLiteral("Número de Líneas en Campos Memo"), pagina), 1, 3);
    opciones->addWidget(NumeroLineasMemoFicha, 1, 4);
    opciones->addWidget(OrientacionApaisada, 0, 5);
    opciones->addWidget(SepararPorPaginas, 1, 5);
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles this one.
    connect(FormatoColumnar, &QRadioButton::toggled, this, [this] { FormatoClick(); });
    connect(OrientacionApaisada, &QCheckBox::toggled, this, [this] { OrientacionApaisadaClick(); });

    PanelFormatoColumnas = new QWidget(pagina);
    PanelFormatoColumnas->setObjectName(QStringLiteral("PanelFormatoColumnas"));
    auto* panel = new QVBoxLayout(PanelFormatoColumnas);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(new QLabel(QStringLiteral("<b>Ajuste de Columnas</b>"), PanelFormatoColumnas));
    auto* ajustar = new QToolButton(PanelFormatoColumnas);
    ajustar->setObjectName(QStringLiteral("pbAjustar_Auto"));
    ajustar->setText(QStringLiteral("Autoajuste"));
    ConectarBoton(ajustar, QStringLiteral("pbAjustar_AutoClick"));
    cabecera->addWidget(ajustar);
    cabecera->addStretch();
    panel->addLayout(cabecera);
    // Row 0 holds the heading, row 1 the complete item of LBColumnas, row 2 the mark "Formato" or
    // nothing. Only row 0 is shown; the other two carry data for the methods below.
    SGFormatoColumnas = new QTableWidget(3, 0, PanelFormatoColumnas);
    SGFormatoColumnas->setObjectName(QStringLiteral("SGFormatoColumnas"));
    SGFormatoColumnas->setToolTip(QStringLiteral("Mueva o cambie el tamaño de las columnas utilizando el ratón"));
    SGFormatoColumnas->verticalHeader()->hide();
    SGFormatoColumnas->horizontalHeader()->setSectionsMovable(true);
    for (int fila = 1; fila < 3; ++fila)
        SGFormatoColumnas->setRowHidden(fila, true);
    // Room for the one visible row, the low header that serves as drag handle, and 8 pixels for
    // the frame.
    SGFormatoColumnas->setFixedHeight(SGFormatoColumnas->rowHeight(0) + TfGENEINIC::ScaleValue(6) + 8);
    SGFormatoColumnas->setItemDelegate(new TDelegadoFormatoCinf(this, SGFormatoColumnas));
    // Only the user's resizing should arrive here. PonerColumna and AjustarAnchuras block the
    // header's signals while they set widths, and new code that sets them must do the same.
    connect(SGFormatoColumnas->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { SGFormatoColumnasMouseUp(); });
    // The header is hidden: the columns are dragged and sized by their
    // heading cells, as the grid shows no other heading.
    SGFormatoColumnas->horizontalHeader()->setVisible(true);
    SGFormatoColumnas->horizontalHeader()->setFixedHeight(TfGENEINIC::ScaleValue(6));
    // Queued: the grid is rebuilt after a move, which the header must not
    // see while it is still finishing the drag.
    connect(SGFormatoColumnas->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { SGFormatoColumnasColumnMoved(); }, Qt::QueuedConnection);
    panel->addWidget(SGFormatoColumnas);
    PaintBox1 = new TReglaCinf(this, PanelFormatoColumnas);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setFixedHeight(TfGENEINIC::ScaleValue(24));
    panel->addWidget(PaintBox1);
    caja->addWidget(PanelFormatoColumnas);
    caja->addStretch();
    return pagina;
}

// Width in millimetres of an A4 sheet, landscape or portrait. AplicarFormatoColumnas repeats both
// numbers because it takes the orientation from a text instead of the check box; change them
// together.
int TfGENECINF::AnchoPagina() const
{
    return OrientacionApaisada->isChecked() ? 297 : 210;
}

// Each option ends in a comma, as in "FormatoFicha(2,3),OrientacionApaisada,". AplicarOpciones
// finds the names by plain search, so no option name may be contained in another.
QString TfGENECINF::TextoOpciones() const
{
    QString t = FormatoColumnar->isChecked() ? QStringLiteral("FormatoColumnar,")
                                             : QStringLiteral("FormatoFicha(%1,%2),")
                                                   .arg(NumeroColumnasFicha->value())
                                                   .arg(NumeroLineasMemoFicha->value());
    if (OrientacionApaisada->isChecked())
        t += QStringLiteral("OrientacionApaisada,");
    if (SepararPorPaginas->isChecked())
        t += QStringLiteral("SepararPorPaginas,");
    return t;
}

// The card format wins if both formats are named, and the columnar one applies if neither is.
void TfGENECINF::AplicarOpciones(const QString& Opciones)
{
    const bool ficha = Opciones.contains(QLatin1String("FormatoFicha"));
    // Qt ignores unchecking the checked button of an exclusive pair, so a false here may change
    // nothing. It is checking FormatoColumnar below that really switches the card format off.
    FormatoFicha->setChecked(ficha);
    FormatoColumnar->setChecked(!ficha && Opciones.contains(QLatin1String("FormatoColumnar")));
    if (!ficha && !FormatoColumnar->isChecked())
        FormatoColumnar->setChecked(true);
    OrientacionApaisada->setChecked(Opciones.contains(QLatin1String("OrientacionApaisada")));
    SepararPorPaginas->setChecked(Opciones.contains(QLatin1String("SepararPorPaginas")));
    if (ficha) {
        // In "FormatoFicha(2,5)," the bracket opens at 12 and closes at 16, so three characters
        // from 13 give "2,5". A part that is no number yields 0, which the spin boxes raise to 1.
        const int a = Opciones.indexOf(QLatin1Char('('));
        const QString dentro = Opciones.mid(a + 1, Opciones.indexOf(QLatin1Char(')'), a) - a - 1);
        NumeroColumnasFicha->setValue(dentro.section(QLatin1Char(','), 0, 0).toInt());
        NumeroLineasMemoFicha->setValue(dentro.section(QLatin1Char(','), 1, 1).toInt());
    }
}

// Gives the widths in the order seen on screen, each as a percentage of the page and ended by "|".
// On a 210 mm page a column 105 mm wide gives "50|", and a column left out gives "-1|".
QString TfGENECINF::TextoFormatoColumnas() const
{
    QTableWidget* g = SGFormatoColumnas;
    // Without the mark in the first column the grid still has its default widths, and an empty
    // text says that no format has been set.
    if (g->columnCount() == 0 || !g->item(2, 0) || g->item(2, 0)->text().isEmpty())
        return QString();
    QString t;
    // The page is the one now selected, so the same 105 mm column that is 50 per cent in portrait
    // becomes about 35.35 in landscape.
    const double pagina = double(AnchoPagina()) * PixelesPorMilimetro;
    for (int v = 0; v < g->columnCount(); ++v) {
        // The widths are stored under the logical index, which does not change when a column is
        // dragged; only the walk follows the visual order.
        const int c = g->horizontalHeader()->logicalIndex(v);
        // Taken from the property and not from the section, because a column left out is still
        // shown a few pixels wide.
        const int ancho = g->property(qPrintable(QStringLiteral("Ancho%1").arg(c))).toInt();
        t += (ancho == -1 ? QStringLiteral("-1") : TextoGeneral(ancho / pagina * 100)) + QLatin1Char('|');
    }
    return t;
}

namespace geneCinfFormato {

// The grid keeps a printed width of -1 for a column left out; the section
// shown for it stays narrow.
void PonerColumna(QTableWidget* g, int c, const QString& Titulo, const QString& Item, const QString& Marca, int Ancho)
{
    // The table owns the items it is given and deletes those they replace.
    g->setItem(0, c, new QTableWidgetItem(Titulo));
    g->setItem(1, c, new QTableWidgetItem(Item));
    g->setItem(2, c, new QTableWidgetItem(Marca));
    // The width lives in a dynamic property of the grid, one for each logical column: "Ancho0",
    // "Ancho1" and so on. It is the value that counts for printing; the section only displays it.
    g->setProperty(qPrintable(QStringLiteral("Ancho%1").arg(c)), Ancho);
    // Unblocked, the resize would run SGFormatoColumnasMouseUp in the middle of a rebuild. That
    // would mark default widths as chosen and overwrite the stored widths of columns not yet
    // filled.
    QSignalBlocker bloqueo(g->horizontalHeader());
    g->setColumnWidth(c, Ancho < 0 ? 4 : Ancho);
}

// A rebuilt grid starts in list order: columns dragged before are put
// back where they belong before they go.
void VaciarRejillaCinf(QTableWidget* g)
{
    // Keeps these moves from queuing SGFormatoColumnasColumnMoved, which would take them for a
    // drag by the user.
    QSignalBlocker bloqueo(g->horizontalHeader());
    // Settles one position at a time from the left. With the order 2,0,1 column 0 moves from 1 to
    // 0, giving 0,2,1; then column 1 moves from 2 to 1, giving 0,1,2.
    for (int v = 0; v < g->columnCount(); ++v)
        if (const int desde = g->horizontalHeader()->visualIndex(v); desde != v)
            g->horizontalHeader()->moveSection(desde, v);
    // The three rows stay, and so do the "Ancho" properties; PonerColumna overwrites them for each
    // column it fills.
    g->setColumnCount(0);
}

} // namespace geneCinfFormato

// Fills the grid from a saved report: items, percentages and options as texts. An empty column
// list leaves the grid as it is.
void TfGENECINF::AplicarFormatoColumnas(const QStringList& Columnas, const QString& FormatoColumnas,
                                        const QString& Opciones)
{
    if (Columnas.isEmpty())
        return;
    // The percentages refer to the page they were saved with, so the orientation comes from the
    // same saved options, whatever the check box shows at this moment.
    const int pagina = Opciones.contains(QLatin1String("OrientacionApaisada")) ? 297 : 210;
    QStringList anchos = FormatoColumnas.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Widths belong to columns by position only. If the counts differ there is no telling which is
    // whose, so all are dropped and the defaults apply.
    if (anchos.size() != Columnas.size())
        anchos.clear();
    QTableWidget* g = SGFormatoColumnas;
    VaciarRejillaCinf(g);
    g->setColumnCount(int(Columnas.size()));
    for (int c = 0; c < Columnas.size(); ++c) {
        // Default width in pixels. It goes with an empty mark, so TextoFormatoColumnas reports no
        // format until the widths are adjusted.
        int ancho = 25;
        // The inverse of TextoFormatoColumnas, rounded to whole pixels: "50" on a 210 mm page
        // gives 105 mm times PixelesPorMilimetro.
        if (!anchos.isEmpty())
            ancho =
                anchos.at(c).trimmed() == QLatin1String("-1")
                    ? -1
                    : int(std::nearbyint(TextoAFloat(anchos.at(c), QString()) * pagina * PixelesPorMilimetro / 100));
        PonerColumna(g, c, fw::informes::TituloColumna(Columnas.at(c)), Columnas.at(c),
                     anchos.isEmpty() ? QString() : QStringLiteral("Formato"), ancho);
    }
}

// Brings the grid in line with LBColumnas while keeping the widths of the columns that stay. The
// new rows are collected first, because the old items and widths they are taken from are lost or
// overwritten once the grid is emptied.
void TfGENECINF::ReconstruirGridColumnas()
{
    QTableWidget* g = SGFormatoColumnas;
    const QStringList grupos = Items(LBGrupos);
    const QFontMetrics fm(g->font());
    QList<std::tuple<QString, QString, int>> nuevas;
    for (const QString& item : Items(LBColumnas)) {
        const QString titulo = fw::informes::TituloColumna(item);
        // The text before " AS " identifies a column, so a new title does not cost it its width.
        const QString clave = item.section(QStringLiteral(" AS "), 0, 0);
        int encontrada = -1;
        for (int c = 0; c < g->columnCount() && encontrada < 0; ++c)
            if (g->item(1, c) && g->item(1, c)->text().section(QStringLiteral(" AS "), 0, 0) == clave)
                encontrada = c;
        // The form in which LBGrupos names an expression: "(A.X + A.Y) AS 'Total'" is listed there
        // as "_Expresion AS 'Total'".
        const QString comoGrupo = QStringLiteral("_Expresion AS ") + item.section(QStringLiteral(" AS "), 1);
        int ancho;
        // A column that is now a group gets -1 and is left out. One that was left out but is no
        // longer a group has no width to return to, so it starts from its title like a new one.
        // The rest keep theirs.
        if (encontrada < 0)
            ancho = fm.horizontalAdvance(titulo) + 8;
        else if (grupos.contains(item) || (item.contains(QLatin1String(" AS ")) && grupos.contains(comoGrupo)))
            ancho = -1;
        else if (g->property(qPrintable(QStringLiteral("Ancho%1").arg(encontrada))).toInt() == -1)
            ancho = fm.horizontalAdvance(titulo) + 8;
        else
            ancho = g->property(qPrintable(QStringLiteral("Ancho%1").arg(encontrada))).toInt();
        // A column new to the grid may already be a group, and then its title width must not
        // stand.
        if (encontrada < 0 && (grupos.contains(item) || grupos.contains(comoGrupo)))
            ancho = -1;
        nuevas.append({titulo, item, ancho});
    }
    VaciarRejillaCinf(g);
    g->setColumnCount(int(nuevas.size()));
    for (int c = 0; c < nuevas.size(); ++c)
        PonerColumna(g, c, std::get<0>(nuevas.at(c)), std::get<1>(nuevas.at(c)), QStringLiteral("Formato"),
                     std::get<2>(nuevas.at(c)));
}

// Takes the section widths over as printed widths and marks the format as set. A column at -1
// keeps that value however its narrow section is dragged.
void TfGENECINF::SGFormatoColumnasMouseUp(QObject*)
{
    QTableWidget* g = SGFormatoColumnas;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->item(2, c))
            g->item(2, c)->setText(QStringLiteral("Formato"));
        if (g->property(qPrintable(QStringLiteral("Ancho%1").arg(c))).toInt() != -1)
            g->setProperty(qPrintable(QStringLiteral("Ancho%1").arg(c)), g->columnWidth(c));
    }
}

// Scales the printed columns in proportion so that together they fill the given millimetres.
// Columns at -1 take no part.
void TfGENECINF::AjustarAnchuras(int Milimetros)
{
    QTableWidget* g = SGFormatoColumnas;
    auto ancho = [g](int c) { return g->property(qPrintable(QStringLiteral("Ancho%1").arg(c))).toInt(); };
    auto poner = [g](int c, int a) {
        g->setProperty(qPrintable(QStringLiteral("Ancho%1").arg(c)), a);
        QSignalBlocker bloqueo(g->horizontalHeader());
        g->setColumnWidth(c, a);
        if (g->item(2, c))
            g->item(2, c)->setText(QStringLiteral("Formato"));
    };
    // Each printed column counts one extra pixel for the gap after it. The last has none after it,
    // hence the "- 1" wherever this total is used.
    auto total = [&] {
        long t = 0;
        for (int c = 0; c < g->columnCount(); ++c)
            if (ancho(c) != -1)
                t += ancho(c) + 1;
        return t;
    };
    const long t = total();
    // A total of 0 means no printed column, and 1 a single one of zero width; going on with 1
    // would divide by zero below.
    if (t < 2)
        return;
    const long objetivo = long(Milimetros) * PixelesPorMilimetro;
    for (int c = 0; c < g->columnCount(); ++c)
        if (ancho(c) != -1)
            poner(c, int(objetivo * ancho(c) / (t - 1)));
    // Integer division loses pixels, and the last logical column takes up the difference. Widths
    // 99 and 100 total 201; for a target of 400 they become 198 and 200, which with the gap make
    // 399, so the last ends at 201.
    const int ultima = g->columnCount() - 1;
    const long t2 = total();
    if (ultima >= 0 && ancho(ultima) != -1 && t2 - 1 != objetivo)
        poner(ultima, int(ancho(ultima) + (objetivo - (t2 - 1))));
}

void TfGENECINF::pbAjustar_AutoClick(QObject*)
{
    // Proposes the page width less 20 mm. The variable goes in as the proposal and comes back
    // holding the reply.
    QString respuesta = OrientacionApaisada->isChecked() ? QStringLiteral("277") : QStringLiteral("190");
    MensajePedirDato(QStringLiteral("Introduzca la anchura máxima para el ajuste: "), respuesta);
    bool ok = false;
    const int mm = respuesta.trimmed().toInt(&ok);
    AjustarAnchuras(ok ? mm : 0);
}

void TfGENECINF::FormatoClick(QObject*)
{
    // Widths only matter to the columnar listing, so the grid and the ruler are hidden together
    // for cards.
    PanelFormatoColumnas->setVisible(FormatoColumnar->isChecked());
}

void TfGENECINF::SGFormatoColumnasColumnMoved(QObject*)
{
    // The columns take the grid's new order, and so does the statement.
    QTableWidget* g = SGFormatoColumnas;
    QStringList orden;
    for (int v = 0; v < g->columnCount(); ++v)
        if (QTableWidgetItem* i = g->item(1, g->horizontalHeader()->logicalIndex(v)))
            orden << i->text();
    // The call is queued, so list and grid may have changed since the drag. If they no longer have
    // the same number of columns, the order read here is not applied.
    if (orden.size() != LBColumnas->count())
        return;
    LBColumnas->clear();
    LBColumnas->addItems(orden);
    ActualizarSentenciaSQL(QStringLiteral("Forzado"));
}

void TfGENECINF::SGFormatoColumnasDrawCell(QPainter* Lienzo, const QStyleOptionViewItem& Opcion, int Fila,
                                           int Columna) const
{
    const QColor ventana = GetStyleSystemColor(QPalette::Window);
    Lienzo->save();
    Lienzo->fillRect(Opcion.rect, ventana);
    const QRect marco = Opcion.rect.adjusted(2, 2, -2, -2);
    Lienzo->setPen(GetStyleSystemColor(QPalette::Mid));
    Lienzo->setBrush(ventana);
    // A one-pixel pen draws an extra pixel on the right and at the bottom, so the rectangle is
    // reduced by one to stay within the frame.
    Lienzo->drawRect(marco.adjusted(0, 0, -1, -1));
    QFont negrita = SGFormatoColumnas->font();
    negrita.setBold(true);
    Lienzo->setFont(negrita);
    Lienzo->setPen(GetStyleSystemColor(QPalette::WindowText));
    const QTableWidgetItem* i = SGFormatoColumnas->item(Fila, Columna);
    Lienzo->drawText(marco.adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, i ? i->text() : QString());
    Lienzo->restore();
}

void TfGENECINF::OrientacionApaisadaClick(QObject*)
{
    // The pixel widths stay as they are. Only the page end on the ruler moves, and
    // TextoFormatoColumnas works out the percentages against the new page.
    PaintBox1->update();
}

void TfGENECINF::PaintBox1Paint(QObject*)
{
    // Draws nothing itself: it asks for a repaint, which reaches DibujarRegla through the ruler's
    // paintEvent.
    PaintBox1->update();
}

// Uses the same PixelesPorMilimetro as the column widths, so the marks measure the columns above
// them.
void TfGENECINF::DibujarRegla(QPainter& Lienzo, int Ancho, int Alto) const
{
    const QColor ventana = GetStyleSystemColor(QPalette::Window);
    const QColor boton = GetStyleSystemColor(QPalette::Button);
    const QColor texto = GetStyleSystemColor(QPalette::WindowText);
    QFont fuente(QStringLiteral("Small Fonts"));
    fuente.setPointSize(TfGENEINIC::ScaleValue(7));
    Lienzo.setFont(fuente);
    Lienzo.fillRect(0, 0, Ancho, Alto, ventana);
    const int finPagina = AnchoPagina() * PixelesPorMilimetro;
    // Whatever lies past the page edge is shaded, which shows the columns that would not fit.
    if (finPagina < Ancho)
        Lienzo.fillRect(finPagina, 0, Ancho - finPagina, Alto, boton);
    Lienzo.setPen(texto);
    const int alto13 = TfGENEINIC::ScaleValue(13), alto9 = TfGENEINIC::ScaleValue(9);
    for (int mm = 0; mm <= 400; ++mm) {
        const int x = mm * PixelesPorMilimetro;
        if (x > Ancho)
            break;
        // Three lengths of mark: long at 10 mm, 5 pixels at 15 mm, 2 pixels at 12 mm.
        const int alto = mm % 10 == 0 ? alto13 : mm % 5 == 0 ? 5 : 2;
        Lienzo.fillRect(x, 0, 1, alto, texto);
        if (mm % 10 == 0) {
            // drawText expects the baseline, so the ascent is added to the intended top of the
            // figure.
            const int base = alto - alto9 + Lienzo.fontMetrics().ascent();
            Lienzo.drawText(x + 2, base, QString::number(mm / 10));
            if (mm == 0)
                Lienzo.drawText(x + 1 + TfGENEINIC::ScaleValue(7), base, QStringLiteral("cm"));
        }
    }
}
