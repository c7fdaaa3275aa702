// The field viewer in its three uses.
#include "common/dialogs/TfGENEVLIS.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace geneVlis {

const QString kCRLF = QStringLiteral("\r\n");
// A line break inside a value of the grid.
const QString kSaltoVisor = QStringLiteral("·");
// Name and text of a memo field in the memo list.
const QChar kSeparadorMemo = QChar(0x00FF);
// showEvent computes the window height from this same value, so rows and window change together.
const int kAltoFila = 16;

// Pieces count from 0. In "T>F>A/B" piece 1 is "F" and piece 3 is empty, so an entry without
// options reads as having none.
QString PiezaEntrada(const QString& Entrada, int Pieza)
{
    return Entrada.section(QLatin1Char('>'), Pieza, Pieza);
}

} // namespace geneVlis

using namespace geneVlis;

QString& TfGENEVLIS::ModoVisorCampos()
{
    // One word shared by all windows of this class and empty until a creator sets it; it must be
    // set before the constructor runs.
    static QString modo;
    return modo;
}

TfGENEVLIS::TfGENEVLIS(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEVLIS"), QStringLiteral("Visor de Campos"), Parent)
{
    // Copied once, so changing the shared word for the next window leaves this one's use as it is.
    fModo = ModoVisorCampos();
    auto* panelGrid = new QWidget(this);
    panelGrid->setObjectName(QStringLiteral("PanelGrid"));
    StringGrid = new QTableWidget(0, 2, panelGrid);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setDefaultSectionSize(kAltoFila);
    StringGrid->horizontalHeader()->setStretchLastSection(true);
    StringGrid->setColumnWidth(0, 150);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
    QObject::connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this](int Fila, int Columna) {
        StringGrid->setCurrentCell(Fila, Columna);
        StringGridDblClick();
    });
    pbAjustar_Auto = new QPushButton(panelGrid);
    pbAjustar_Auto->setObjectName(QStringLiteral("pbAjustar_Auto"));
    pbAjustar_Auto->setToolTip(QStringLiteral("Autoajustar la primera columna al contenido"));
    // Placed by hand outside the layout, over the left end of the grid's header; raise() below
    // keeps it above the grid.
    pbAjustar_Auto->setGeometry(0, 0, 15, 14);
    QObject::connect(pbAjustar_Auto, &QPushButton::clicked, this, [this] { pbAjustar_AutoClick(); });
    auto* capaGrid = new QVBoxLayout(panelGrid);
    capaGrid->setContentsMargins(0, 0, 0, 0);
    capaGrid->addWidget(StringGrid);
    pbAjustar_Auto->raise();

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    pbGrabar = new QPushButton(QStringLiteral("&Grabar"), PanelControl);
    pbGrabar->setObjectName(QStringLiteral("pbGrabar"));
    pbGrabar->setToolTip(QStringLiteral("Grabar los datos"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), PanelControl);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin grabar los datos"));
    QObject::connect(pbGrabar, &QPushButton::clicked, this, [this] { pbGrabarClick(); });
    QObject::connect(pbCancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto* botones = new QHBoxLayout(PanelControl);
    botones->addStretch();
    botones->addWidget(pbGrabar);
    botones->addWidget(pbCancelar);
    botones->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(panelGrid, 1);
    principal->addWidget(PanelControl);
    resize(393, 282);
    // An estimate of the height taken by everything but rows and buttons. With a height of 282 and
    // a panel hint of 40 it is 282 - 240 - 40 + 6 = 8, which the floor lifts to 30.
    fBordersHeight = height() - 240 - PanelControl->sizeHint().height() + 6;
    if (fBordersHeight < 30)
        fBordersHeight = 30;
    // Read before the kept geometry is applied, so it holds the design width and not the restored
    // one; FormClose stores it for the next window.
    fOldWidth = width();
    // The place and size of the last window, or centred on the screen.
    ColocarSegunGeometria(Geometria(), false);
}

// Replaces all the rows. Opciones must be set before the call, because the names are shortened or
// left whole while the rows are built.
void TfGENEVLIS::CargarFilas(const QList<TFilaVisorCampos>& Filas)
{
    StringGrid->clearContents();
    StringGrid->setRowCount(int(Filas.size()));
    const bool editable = fModo != ModoVisorCamposRegistro();
    for (int i = 0; i < Filas.size(); ++i) {
        const TFilaVisorCampos& fila = Filas.at(i);
        auto* nombre = new QTableWidgetItem(NombreMostrado(fila.Campo));
        // The cell shows the name; the row keeps it as given.
        nombre->setData(Qt::UserRole, fila.Campo);
        nombre->setFlags(Qt::ItemIsEnabled);
        nombre->setForeground(QColor(Qt::darkBlue));
        StringGrid->setItem(i, 0, nombre);
        auto* valor = new QTableWidgetItem(fila.Valor);
        // Leaving out ItemIsEditable does more than block typing: StringGridDblClick reads that
        // flag to decide whether a picker or the memo editor may open.
        if (fila.Fija || fila.Campo.contains(QLatin1String("(*)"))) {
            valor->setFlags(Qt::ItemIsEnabled);
            valor->setForeground(QApplication::palette().color(QPalette::Button).darker(150));
        } else if (editable) {
            valor->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        } else {
            valor->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        StringGrid->setItem(i, 1, valor);
    }
}

int TfGENEVLIS::Filas() const
{
    return StringGrid->rowCount();
}

QString TfGENEVLIS::NombreMostrado(const QString& Campo) const
{
    // A substring test, so the word may stand among other options.
    if (Opciones.contains(QLatin1String("RespetarNombresCampos")))
        return Campo;
    QString abreviado;
    AbreviarNombre(Campo, 1, abreviado);
    return abreviado;
}

QString TfGENEVLIS::Nombre(int Fila) const
{
    // Returns the full name kept in UserRole. The source and memo lists are compared with it, and
    // a shortened name from the cell would not match.
    const QTableWidgetItem* item = StringGrid->item(Fila, 0);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString TfGENEVLIS::Valor(int Fila) const
{
    const QTableWidgetItem* item = StringGrid->item(Fila, 1);
    return item ? item->text() : QString();
}

void TfGENEVLIS::SetValor(int Fila, const QString& Valor)
{
    if (QTableWidgetItem* item = StringGrid->item(Fila, 1))
        item->setText(Valor);
}

// The first source line of a field.
QString TfGENEVLIS::EntradaConexion(const QString& Campo) const
{
    // The comparison is exact and case-sensitive, and the first match wins; an empty result means
    // the field has no source.
    for (const QString& entrada : ListaTablasConexion)
        if (!entrada.isEmpty() && PiezaEntrada(entrada, 1) == Campo)
            return entrada;
    return QString();
}

QString TfGENEVLIS::TextoMemo(const QString& Campo, bool& Encontrado) const
{
    // Tells a memo field with empty text apart from a field that is no memo at all; both return an
    // empty string.
    Encontrado = false;
    for (const QString& linea : ListaCamposMemo) {
        const qsizetype separador = linea.indexOf(kSeparadorMemo);
        // Lines without a separator are skipped. Only the first separator splits the line, so the
        // text after it may contain the same character.
        if (separador < 0 || linea.left(separador) != Campo)
            continue;
        Encontrado = true;
        return linea.mid(separador + 1);
    }
    return QString();
}

void TfGENEVLIS::StringGridDblClick()
{
    // Also reached by F2, when there may be no current cell; the row is then -1.
    const int fila = StringGrid->currentRow();
    if (fila < 0 || fila >= StringGrid->rowCount())
        return;
    const QString campo = Nombre(fila);
    if (campo.contains(QLatin1String("(*)")))
        return;
    const QTableWidgetItem* celda = StringGrid->item(fila, 1);
    const bool editable = celda && (celda->flags() & Qt::ItemIsEditable);
    // In the editor uses a row that cannot be entered opens nothing.
    if (!editable && fModo != ModoVisorCamposRegistro())
        return;
    // In the read-only use the entry stays empty, so the pickers are passed over and only a memo
    // can open.
    const QString entrada = editable && fModo != ModoVisorCamposRegistro() ? EntradaConexion(campo) : QString();
    if (!entrada.isEmpty()) {
        const QString fuente = PiezaEntrada(entrada, 0);
        // A "?" in the source marks a fixed list held in the entry itself: "?>F>A/B" offers the
        // two lines A and B. Any other source is searched as a table.
        if (fuente.contains(QLatin1Char('?'))) {
            QString palabras;
            SepararPalabras(campo, palabras);
            QString valores = PiezaEntrada(entrada, 2);
            valores.replace(QLatin1Char('/'), kCRLF);
            const QString eleccion =
                fServicios ? fServicios->SeleccionOpciones(
                    QStringLiteral("Titulo=Selección de ") + palabras + kCRLF + QStringLiteral("Modo=Normal"), valores)
                           : QString();
            // An empty answer, which is also what a viewer without services gets, keeps the old
            // value.
            if (!eleccion.isEmpty())
                SetValor(fila, eleccion);
        } else {
            const std::optional<QStringList> clave = ServiciosBusqueda().BuscarEnTabla(fuente, 0, QString(), QString());
            // No key, an empty list or an empty first part all leave the row as it was; of a key
            // with several parts only the first is used.
            if (clave && !clave->isEmpty() && !clave->first().isEmpty()) {
                const QString elegido = clave->first();
                const bool varios = PiezaEntrada(entrada, 3).contains(QLatin1String("Multiseleccion"));
                const QString actual = Valor(fila);
                // With "Multiseleccion" a row holding "A1" becomes "A1,B2" after choosing B2;
                // without it B2 replaces A1.
                SetValor(fila, varios && !actual.isEmpty() ? actual + QLatin1Char(',') + elegido : elegido);
            }
        }
    }
    // Also reached after a choice above: a field with both a source and a memo line then opens the
    // editor on the value just chosen.
    bool esMemo = false;
    const QString guardado = TextoMemo(campo, esMemo);
    // A memo opens its editor on the text as the row holds it now (an edit
    // made before is not lost); an empty memo opens none.
    QString texto = editable ? Valor(fila) : guardado;
    if (!esMemo || texto.isEmpty() || !fServicios)
        return;
    // The cell keeps a memo on one line, so "one·two" opens as two lines; a "·" typed by the user
    // becomes a line break too.
    texto.replace(kSaltoVisor, kCRLF);
    QString abreviado;
    AbreviarNombre(campo, 1, abreviado);
    QString editado = fServicios->EditarTexto(QStringLiteral("Titulo=Contenido del Campo: ") + abreviado + kCRLF
                                                  + QStringLiteral("Formato=0,0,400,500"),
                                              texto);
    // CR LF goes before the lone LF; the other order would leave the CR of each pair in the cell.
    editado.replace(kCRLF, kSaltoVisor);
    editado.replace(QLatin1Char('\n'), kSaltoVisor);
    SetValor(fila, editado);
}

// Every row with a source is checked, so the user hears of every wrong
// value at once; the viewer stays open when any is wrong.
bool TfGENEVLIS::ValoresCorrectos()
{
    // Only ever changed to false, so a correct row cannot hide an earlier wrong one.
    bool correctos = true;
    for (int fila = 0; fila < StringGrid->rowCount(); ++fila) {
        const QString campo = Nombre(fila);
        const QString entrada = EntradaConexion(campo);
        if (entrada.isEmpty())
            continue;
        const QString fuente = PiezaEntrada(entrada, 0);
        const QString opciones = PiezaEntrada(entrada, 3);
        QString valor = Valor(fila);
        QString palabras;
        SepararPalabras(campo, palabras);
        if (fuente.contains(QLatin1Char('?'))) {
            const QStringList permitidos = PiezaEntrada(entrada, 2).split(QLatin1Char('/'));
            // With "S/N" the value "s" passes and an empty value fails, unless the list itself has
            // an empty piece, as in "S/N/".
            if (!permitidos.contains(valor, Qt::CaseInsensitive)) {
                MensajeAviso(QStringLiteral("¡El valor para el campo ") + palabras + QStringLiteral(" es incorrecto!"));
                correctos = false;
            }
            continue;
        }
        // Drops one trailing comma, so "A,B," is stored as "A,B". It comes before the "NoValidar"
        // test, so rows that skip the check are tidied too.
        if (opciones.contains(QLatin1String("Multiseleccion")) && valor.endsWith(QLatin1Char(','))) {
            valor.chop(1);
            SetValor(fila, valor);
        }
        if (opciones.contains(QLatin1String("NoValidar")))
            continue;
        // Each piece is looked up and warned about on its own. Empty pieces are skipped, so an
        // empty value passes here, unlike with a fixed list.
        for (const QString& pieza : valor.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Without a data module no piece can be confirmed, and each one counts as missing.
            if (ModuloDatos && ModuloDatos->ExisteRegistroSinTabla(fuente, pieza, QStringLiteral("ClaveParcial")))
                continue;
            MensajeAviso(QStringLiteral("¡No existe el valor para el campo ") + palabras + QLatin1Char('!'));
            correctos = false;
        }
    }
    return correctos;
}

void TfGENEVLIS::pbGrabarClick()
{
    // A value still being typed is taken as typed.
    StringGrid->setCurrentItem(nullptr);
    // Only the "VisorAgregarDatos" use is checked; the others accept at once, because the left
    // side is already true.
    if (fModo != ModoVisorAgregarDatos() || ValoresCorrectos())
        SetModalResult(mrOk);
}

void TfGENEVLIS::pbAjustar_AutoClick()
{
    const QFontMetrics medida(StringGrid->font());
    // Starting from the present width means the column can grow but not shrink. From 150, texts of
    // 140 and 170 pixels give 178, the last 8 being margin.
    int ancho = StringGrid->columnWidth(0);
    const int antes = ancho;
    for (int fila = 0; fila < StringGrid->rowCount(); ++fila) {
        const int texto = medida.horizontalAdvance(NombreMostrado(Nombre(fila)));
        if (texto > ancho)
            ancho = texto + 8;
    }
    if (ancho > antes) {
        // The window widens by as much as the column, 28 pixels when going from 150 to 178, so the
        // value column keeps its width.
        resize(width() + ancho - antes, height());
        StringGrid->setColumnWidth(0, ancho);
    }
    StringGrid->setFocus(Qt::OtherFocusReason);
}

void TfGENEVLIS::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is removed for the comparisons below but tested on the original Shift, so
    // Ctrl with the keypad's plus matches and Ctrl with the main keyboard's plus does not.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    const bool ctrlMasNumerico =
        Key == Qt::Key_Plus && mods == Qt::ControlModifier && Shift.testFlag(Qt::KeypadModifier);
    if (Key == Qt::Key_Escape) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if (Key == Qt::Key_F2 && mods == Qt::NoModifier) {
        Key = 0;
        StringGridDblClick();
    } else if (Key == Qt::Key_Z && mods == Qt::ControlModifier && fModo == ModoVisorCamposRegistro()) {
        // The key that opened the viewer closes it.
        Key = 0;
        SetModalResult(mrCancel);
    } else if (ctrlMasNumerico && fModo != ModoVisorCamposRegistro()) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if (fServicios) {
        // Reached only by keys not used above, so the standard handling cannot act a second time
        // on Esc, F2 or the closing keys.
        fServicios->FormKeyDownStandard(this, Key, Shift);
    }
}

void TfGENEVLIS::FormKeyPress(QChar& Key)
{
    if (fServicios)
        fServicios->FormKeyPressStandard(this, Key);
}

void TfGENEVLIS::FormClose()
{
    TGeometria& g = Geometria();
    g.Left = x();
    g.Top = y();
    g.Height = height();
    // The width the window was made with: a change of width by the user is
    // not carried over.
    g.Width = fOldWidth;
    TDialogoModal::FormClose();
}

void TfGENEVLIS::showEvent(QShowEvent* Evento)
{
    TDialogoModal::showEvent(Evento);
    const bool registro = fModo == ModoVisorCamposRegistro();
    // The read-only use has nothing to save, so its buttons are hidden and their height is left
    // out of the sum below.
    PanelControl->setVisible(!registro);
    if (registro)
        SetCaption(QStringLiteral("Visor de Campos"));
    else if (fModo == ModoVisorCamposUsuario())
        SetCaption(QStringLiteral("Introducción de Campos de Usuario"));
    // The extra row stands for the header.
    const int filas = StringGrid->rowCount() + 1;
    // Each row takes one pixel more than its height. Ten fields in the read-only use with borders
    // of 30 give 11 * 17 + 30 = 217.
    fMaxHeight = filas * (kAltoFila + 1) + fBordersHeight + (registro ? 0 : PanelControl->sizeHint().height());
    const QMainWindow* principal = VentanaPrincipalAspecto();
    const int altoPrincipal = principal ? principal->height() : 0;
    // Without a main window the height is not limited. Otherwise, borders of 30 give a reduced
    // height of 30 + 20 * 16 + 20 = 370, whatever the number of rows.
    if (altoPrincipal > 0 && fMaxHeight > altoPrincipal - 100)
        fMaxHeight = fBordersHeight + 20 * kAltoFila + 20;
    // fMaxHeight must be final before this call, since resizeEvent uses it as the ceiling.
    resize(width(), fMaxHeight);
    if (registro)
        StringGrid->setFocus(Qt::OtherFocusReason);
    else
        pbGrabar->setFocus(Qt::OtherFocusReason);
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
}

void TfGENEVLIS::resizeEvent(QResizeEvent* Evento)
{
    TDialogoModal::resizeEvent(Evento);
    // Zero until the first show, so the sizes set in the constructor are not cut. The inner resize
    // brings the height down to the limit, where this test fails and the recursion ends.
    if (fMaxHeight > 0 && height() > fMaxHeight)
        resize(width(), fMaxHeight);
}
