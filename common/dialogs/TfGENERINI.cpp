/*
 * Shows a record as a two-column grid, lets the user change the values and hands them back only
 * when accepted. Presentar drives it: Preparar builds the rows, exec() or a responder runs the
 * dialog, and Leer copies the values out. The list filas_ runs parallel to the grid rows and
 * remembers which widget holds each value, so the rest of the code goes through Valor and
 * SetValor. A row's edit button looks up that row's option text and starts the actions named in
 * it. Window size and responder live in function statics, shared by successive dialogs.
 */
#include "common/dialogs/TfGENERINI.h"

#include "common/dialogs/TfSeleccionMultiple.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These markers are searched for inside the option text of a row. The two ending in a colon are
// followed by their argument: a profile up to the next comma, or a comma-separated list that runs
// to the end of the text.
const QString kMarcaRangoINI = QStringLiteral("ELLIPSIS_RANGO");
const QString kMarcaValoresINI = QStringLiteral("ELLIPSIS_VALORES:");
const QString kMarcaGruposINI = QStringLiteral("ELLIPSIS_GA:");
const QString kSaltoCeldaINI = QStringLiteral("·");
// A key holding it names a row that cannot be entered.
const QString kFilaFijaINI = QStringLiteral("(*)");

// The window coordinates kept from one use to the next while the program
// runs; a 0 leaves the dialog's own.
struct TFormatoRegistroINI {
    int Izquierda = 0, Arriba = 0, Ancho = 0, Alto = 0;
};

TFormatoRegistroINI& FormatoRegistroINI()
{
    static TFormatoRegistroINI formato;
    return formato;
}

// Starts empty, which makes Presentar fall back to exec(); setting an empty responder restores
// that.
TfGENERINI::TResponder& ResponderRegistroINI()
{
    static TfGENERINI::TResponder responder;
    return responder;
}

} // namespace

TfGENERINI::TfGENERINI(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Editor de Registro INI"));
    Descripcion = new QLabel(this);
    Descripcion->setWordWrap(true);
    StringGrid = new QTableWidget(0, 2, this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->verticalHeader()->hide();
    StringGrid->horizontalHeader()->setStretchLastSection(true);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter sees F2 before the grid does, so one handler covers text, list and button rows.
    // Preparar installs it on the cell widgets too, because they receive the keys while they have
    // the focus.
    StringGrid->installEventFilter(this);
    connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { StringGridDblClick(); });

    pbAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbAceptar->setDefault(true);
    connect(pbAceptar, &QPushButton::clicked, this, &TfGENERINI::pbAceptarClick);
    connect(pbCancelar, &QPushButton::clicked, this, &TfGENERINI::pbCancelarClick);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(pbAceptar);
    botones->addWidget(pbCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Descripcion);
    principal->addWidget(StringGrid);
    principal->addLayout(botones);
}

TfGENERINI::~TfGENERINI()
{
    // The size stays for the next use; the place is chosen anew.
    TFormatoRegistroINI& formato = FormatoRegistroINI();
    formato.Ancho = width();
    formato.Alto = height();
    formato.Izquierda = 0;
    formato.Arriba = 0;
}

// The order matters: the row count is set before items and widgets are placed, and filas_ gets one
// entry per grid row, so index i means the same row in both.
void TfGENERINI::Preparar(const TDialogoRegistroINI& Dialogo)
{
    setWindowTitle(Dialogo.Titulo);
    Descripcion->setText(Dialogo.Descripcion);
    Descripcion->setVisible(!Dialogo.Descripcion.isEmpty());
    OpcionesLineas = Dialogo.OpcionesLineas;

    StringGrid->clearContents();
    StringGrid->setRowCount(int(Dialogo.Filas.size()));
    StringGrid->setHorizontalHeaderLabels({Dialogo.TituloClave, Dialogo.TituloValor});
    StringGrid->setColumnWidth(0, Dialogo.AnchoColumnaClave);
    filas_.clear();
    for (int i = 0; i < Dialogo.Filas.size(); ++i) {
        const TFilaRegistroINI& fila = Dialogo.Filas[i];
        TCeldaFila celda;
        celda.Tipo = fila.Tipo;
        // The raw name is kept because the option lookup and the fixed-row test need it; the grid
        // shows only the text split into words.
        celda.Nombre = fila.Nombre;
        QString clave;
        SepararPalabras(fila.Nombre, clave);
        auto* itemClave = new QTableWidgetItem(clave);
        itemClave->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGrid->setItem(i, 0, itemClave);
        // Rows with a widget get this item as well, but it keeps the initial value; Valor reads
        // the widget first.
        auto* itemValor = new QTableWidgetItem(fila.Valor);
        const bool fija = fila.Nombre.contains(kFilaFijaINI);
        if (fija) {
            itemClave->setFlags(Qt::ItemIsEnabled);
            itemValor->setFlags(Qt::ItemIsEnabled);
            itemValor->setForeground(QApplication::palette().color(QPalette::Button).darker(150));
        }
        StringGrid->setItem(i, 1, itemValor);
        switch (fila.Tipo) {
        case TFilaRegistroINI::TTipoCelda::Texto:
            break;
        case TFilaRegistroINI::TTipoCelda::Lista: {
            celda.Lista = new QComboBox;
            celda.Lista->addItems(fila.Elementos);
            // A value outside the list is kept, not lost on accepting.
            if (!fila.Elementos.contains(fila.Valor))
                celda.Lista->insertItem(0, fila.Valor);
            // The list is not editable, so setCurrentText only selects an existing entry. That is
            // why a missing value has to be inserted before this call.
            celda.Lista->setCurrentText(fila.Valor);
            celda.Lista->installEventFilter(this);
            StringGrid->setCellWidget(i, 1, celda.Lista);
            break;
        }
        case TFilaRegistroINI::TTipoCelda::Boton: {
            auto* contenedor = new QWidget;
            auto* disposicion = new QHBoxLayout(contenedor);
            disposicion->setContentsMargins(0, 0, 0, 0);
            disposicion->setSpacing(0);
            celda.Edicion = new QLineEdit(fila.Valor);
            celda.Edicion->installEventFilter(this);
            auto* boton = new QToolButton;
            boton->setText(QStringLiteral("…"));
            // The button captures its row index, and the row is made current first so that the
            // grid selection follows the button pressed.
            connect(boton, &QToolButton::clicked, this, [this, i]() {
                StringGrid->setCurrentCell(i, 1);
                BotonEdicionClick(i);
            });
            disposicion->addWidget(celda.Edicion, 1);
            disposicion->addWidget(boton);
            StringGrid->setCellWidget(i, 1, contenedor);
            break;
        }
        }
        // The item flags do not reach a cell widget, so a fixed row has to disable its list or
        // edit box separately.
        if (fija && StringGrid->cellWidget(i, 1))
            StringGrid->cellWidget(i, 1)->setEnabled(false);
        filas_.append(celda);
    }

    TFormatoRegistroINI& formato = FormatoRegistroINI();
    // Only nonzero coordinates replace the remembered ones. With 640 x 480 remembered and a width
    // of 500 and height of 0 given, the result is 500 x 480.
    if (Dialogo.FormatoDado) {
        const int dados[] = {Dialogo.Izquierda, Dialogo.Arriba, Dialogo.Ancho, Dialogo.Alto};
        int* guardados[] = {&formato.Izquierda, &formato.Arriba, &formato.Ancho, &formato.Alto};
        for (int i = 0; i < 4; ++i)
            if (dados[i] != 0)
                *guardados[i] = dados[i];
    }
    // This height holds until the dialog is shown, when showEvent replaces it with AlturaMaxima;
    // the width stays. With both position values at 0 the dialog is not moved at all.
    resize(formato.Ancho > 0 ? formato.Ancho : width(), formato.Alto > 0 ? formato.Alto : height());
    if (formato.Izquierda != 0 || formato.Arriba != 0)
        move(formato.Izquierda != 0 ? formato.Izquierda : x(), formato.Arriba != 0 ? formato.Arriba : y());
}

// Only the values are written, matched by position, so Dialogo must still have the rows in the
// order given to Preparar.
void TfGENERINI::Leer(TDialogoRegistroINI& Dialogo) const
{
    for (int i = 0; i < filas_.size() && i < Dialogo.Filas.size(); ++i)
        Dialogo.Filas[i].Valor = Valor(i);
}

QString TfGENERINI::Valor(int Fila) const
{
    if (Fila < 0 || Fila >= filas_.size())
        return QString();
    const TCeldaFila& celda = filas_[Fila];
    if (celda.Lista)
        return celda.Lista->currentText();
    if (celda.Edicion)
        return celda.Edicion->text();
    const QTableWidgetItem* item = StringGrid->item(Fila, 1);
    return item ? item->text() : QString();
}

void TfGENERINI::SetValor(int Fila, const QString& Valor)
{
    if (Fila < 0 || Fila >= filas_.size())
        return;
    const TCeldaFila& celda = filas_[Fila];
    // A text that is not in the list leaves the current choice unchanged. An edit box or plain
    // cell takes any text.
    if (celda.Lista)
        celda.Lista->setCurrentText(Valor);
    else if (celda.Edicion)
        celda.Edicion->setText(Valor);
    else if (QTableWidgetItem* item = StringGrid->item(Fila, 1))
        item->setText(Valor);
}

QComboBox* TfGENERINI::ListaFila(int Fila) const
{
    return Fila >= 0 && Fila < filas_.size() ? filas_[Fila].Lista : nullptr;
}

// Does nothing for rows without a button, for fixed rows, or when the option text holds no marker.
// Each action works on the cell as the previous one left it.
void TfGENERINI::BotonEdicionClick(int Fila)
{
    if (Fila < 0 || Fila >= filas_.size() || filas_[Fila].Tipo != TFilaRegistroINI::TTipoCelda::Boton)
        return;
    if (filas_[Fila].Nombre.contains(kFilaFijaINI))
        return;
    QString opciones;
    ValorParametro(filas_[Fila].Nombre, OpcionesLineas, opciones);
    // An option may hold more than one action: they run in this order.
    if (opciones.contains(kMarcaRangoINI))
        accionRango(Fila);
    if (const qsizetype p = opciones.indexOf(kMarcaGruposINI); p >= 0)
        accionGruposAnalisis(Fila, opciones.mid(p + kMarcaGruposINI.size()).section(u',', 0, 0));
    if (opciones.contains(kMarcaValoresINI))
        accionValores(Fila, opciones);
}

void TfGENERINI::accionRango(int Fila)
{
    // The prompts start from the range the cell already holds.
    const QString actual = Valor(Fila);
    // For "5..10" puntos is 1, giving "5" and "10". A plain "5" becomes the start with an empty
    // end, and is written back as "5.." if neither prompt changes it.
    const qsizetype puntos = actual.indexOf(QStringLiteral(".."));
    QString desde = puntos < 0 ? actual : actual.left(puntos);
    QString hasta = puntos < 0 ? QString() : actual.mid(puntos + 2);
    const QString clave = StringGrid->item(Fila, 0)->text();
    MensajePedirDato(QStringLiteral("Introduzca el valor Desde para ") + clave, desde);
    MensajePedirDato(QStringLiteral("Introduzca el valor Hasta para ") + clave, hasta);
    SetValor(Fila, desde + QStringLiteral("..") + hasta);
}

// The initial choice comes from the "*" marks in the options, not from the cell. With "A*,B,C" the
// dialog offers A, B and C with A chosen; picking B and C puts "B,C" in the cell and leaves
// "A,B*,C*" as the new list. Empty entries are dropped, and cancelling changes nothing.
void TfGENERINI::accionValores(int Fila, const QString& Opciones)
{
    const qsizetype p = Opciones.indexOf(kMarcaValoresINI);
    QStringList valores, elegidos;
    for (QString valor : Opciones.mid(p + kMarcaValoresINI.size()).split(u',')) {
        const bool elegido = valor.endsWith(u'*');
        if (elegido)
            valor.chop(1);
        if (valor.isEmpty())
            continue;
        valores.append(valor);
        if (elegido)
            elegidos.append(valor);
    }
    if (!TfSeleccionMultiple::Seleccionar(QStringLiteral("Seleccione los valores"), valores, elegidos, this))
        return;
    SetValor(Fila, elegidos.join(u','));
    // A second press starts from this choice.
    QStringList marcados = valores;
    for (QString& valor : marcados)
        if (elegidos.contains(valor))
            valor += u'*';
    // The text up to and including the marker is kept, so actions named before the list survive
    // the rewrite.
    AsignarValorTexto(filas_[Fila].Nombre, Opciones.left(p + kMarcaValoresINI.size()) + marcados.join(u','),
                      OpcionesLineas);
}

void TfGENERINI::accionGruposAnalisis(int Fila, const QString& Perfil)
{
    // The cell keeps the lines of the ranges on one line, "·" between them.
    QString valor = Valor(Fila);
    valor.replace(kSaltoCeldaINI, QStringLiteral("\r\n"));
    // The range dialog of the central data module, which knows the
    // categories of the profile; without it there is nothing to choose.
    if (!ModuloDatos)
        return;
    valor = ModuloDatos->SeleccionGruposAnalisis(Perfil, valor, QString());
    // The pair is replaced before the single line feed; the other way round a carriage return
    // would stay in the cell.
    valor.replace(QStringLiteral("\r\n"), kSaltoCeldaINI);
    valor.replace(u'\n', kSaltoCeldaINI);
    SetValor(Fila, valor);
}

// Works from the current row, whichever column is current, so a double click on the key also opens
// the value.
void TfGENERINI::StringGridDblClick()
{
    const int fila = StringGrid->currentRow();
    if (fila < 0 || fila >= filas_.size())
        return;
    const TCeldaFila& celda = filas_[fila];
    if (celda.Nombre.contains(kFilaFijaINI))
        return;
    if (celda.Tipo == TFilaRegistroINI::TTipoCelda::Boton)
        BotonEdicionClick(fila);
    else if (celda.Lista)
        celda.Lista->showPopup();
    else
        StringGrid->editItem(StringGrid->item(fila, 1));
}

// Returning true consumes the key, so the grid does not start its own editing on F2 as well.
bool TfGENERINI::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_F2
        && static_cast<QKeyEvent*>(Evento)->modifiers() == Qt::NoModifier) {
        StringGridDblClick();
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
}

void TfGENERINI::pbAceptarClick()
{
    // A cell still being typed in keeps what was typed: leaving it commits.
    StringGrid->setCurrentItem(nullptr);
    done(mrAceptar);
}

void TfGENERINI::pbCancelarClick()
{
    done(mrCancelar);
}

// QDialog would close with 0 here; this gives Esc and the close button the same result as
// pbCancelar.
void TfGENERINI::reject()
{
    done(mrCancelar);
}

// Dialogo is left untouched unless the result is mrAceptar. A responder receives the dialog filled
// but not yet shown, so the height limit is not set at that point.
bool TfGENERINI::Presentar(TDialogoRegistroINI& Dialogo)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    TfGENERINI dialogo(mensajes.VentanaPrincipal ? mensajes.VentanaPrincipal() : nullptr);
    dialogo.Preparar(Dialogo);
    const TResponder& responder = ResponderRegistroINI();
    const int resultado = responder ? responder(dialogo) : dialogo.exec();
    if (resultado != mrAceptar)
        return false;
    dialogo.Leer(Dialogo);
    return true;
}

void TfGENERINI::SetResponder(TResponder Responder)
{
    ResponderRegistroINI() = std::move(Responder);
}

void TfGENERINI::OlvidarFormato()
{
    FormatoRegistroINI() = TFormatoRegistroINI();
}

// Needs a laid-out dialog, since bordes is what surrounds the grid. With rows of 24, a dialog of
// 300 and a grid of 220, bordes is 86; 10 rows plus the header give 11 * 25 + 86 = 361. Thirty
// rows would give 861, too much for a main window of 700, so the result is 86 + 480 + 20 = 586.
int TfGENERINI::AlturaMaxima() const
{
    const int alto = StringGrid->verticalHeader()->defaultSectionSize();
    const int bordes = height() - StringGrid->height() + 6;
    int maxima = (StringGrid->rowCount() + 1) * (alto + 1) + bordes;
    auto& mensajes = fw::ui::TMessageService::Instance();
    const QWidget* principal = mensajes.VentanaPrincipal ? mensajes.VentanaPrincipal() : nullptr;
    // A long record opens 20 rows high and scrolls.
    if (principal && maxima > principal->height() - 100)
        maxima = bordes + 20 * alto + 20;
    return maxima;
}

void TfGENERINI::showEvent(QShowEvent* Evento)
{
    // The base class runs first, and the height is measured again at each showing.
    QDialog::showEvent(Evento);
    maxHeight_ = 0;
    maxHeight_ = AlturaMaxima();
    resize(width(), maxHeight_);
    StringGrid->setFocus(Qt::OtherFocusReason);
}

void TfGENERINI::resizeEvent(QResizeEvent* Evento)
{
    QDialog::resizeEvent(Evento);
    // While maxHeight_ is 0, before the first showing, sizes pass freely. The inner resize ends
    // the correction, because the height then equals the limit.
    if (maxHeight_ > 0 && height() > maxHeight_)
        resize(width(), maxHeight_);
}
