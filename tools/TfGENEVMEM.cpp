// The memo viewer, bound to the caller's dataset only for one call.
#include "tools/TfGENEVMEM.h"

#include "tools/ServiciosHerramientas.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/TDBMemo.h"

#include <QEvent>
#include <QMainWindow>
#include <QTextCursor>
#include <QVBoxLayout>

namespace geneVmem {

// A caption in the user's language: the translated text and the field's
// abbreviated name.
QString TituloTraducido(const QString& Texto, const QString& Campo)
{
    // AbreviarNombre delivers its result through the third argument. The text and the abbreviated
    // name are translated separately, and without a data module both pass through untranslated, so
    // the caption is still complete.
    QString abreviado;
    AbreviarNombre(Campo, 1, abreviado);
    const auto traducido = [](const QString& T) { return ModuloDatos ? ModuloDatos->GetMsgIdioma(T) : T; };
    return traducido(Texto) + QStringLiteral(" (") + traducido(abreviado) + QLatin1Char(')');
}

} // namespace geneVmem

using namespace geneVmem;

QString& TfGENEVMEM::DatosBusquedas()
{
    // One string for the whole program, created on first use. Whatever a caller leaves here is
    // seen by the next viewer opened, which is why both entry points empty it before returning.
    static QString datos;
    return datos;
}

TfGENEVMEM::TfGENEVMEM(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEVMEM"), QStringLiteral("Visor de Campos de Texto"), Parent)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBMemo = new fw::ui::TDBMemo(panel);
    DBMemo->setObjectName(QStringLiteral("DBMemo"));
    // Tab is typed into the text instead of moving the focus.
    DBMemo->setTabChangesFocus(false);
    // A text edit receives its mouse events on the viewport, so a filter on the memo itself would
    // miss the double click.
    DBMemo->viewport()->installEventFilter(this);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(DBMemo);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(panel);
    resize(420, 94);
    Centrar(true);
}

QString TfGENEVMEM::Texto() const
{
    // Lines holding only blanks count as empty, but just those at the end go: "a", "", "b", " "
    // gives "a\r\n\r\nb", and a text of blanks alone gives an empty string.
    QStringList lineas = DBMemo->toPlainText().split(QLatin1Char('\n'));
    while (!lineas.isEmpty() && lineas.last().trimmed().isEmpty())
        lineas.removeLast();
    return lineas.join(QStringLiteral("\r\n"));
}

QString TfGENEVMEM::VisualizarAsignarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo,
                                                const QString& CampoTexto, const QString& Opciones)
{
    TfGENEVMEM visor(TfGENEINIC::Instancia(), VentanaPrincipalAspecto());
    visor.SetCaption(ConfiguracionAplicacion().CodigoIdioma.isEmpty()
                         ? Titulo
                         : TituloTraducido(QStringLiteral("Visualizar/Asignar Campo de Texto"), CampoTexto));
    // The viewer lives only for this call. The dataset is attached first, then the source, then
    // the field, and the binding is undone in the opposite order below.
    visor.DataSource1->SetDataSet(DataSet);
    visor.DBMemo->SetDataSource(visor.DataSource1);
    visor.DBMemo->SetDataField(CampoTexto);
    // textCursor() hands out a copy, so moving it has no effect until setTextCursor puts it back.
    QTextCursor cursor = visor.DBMemo->textCursor();
    cursor.movePosition(Opciones.contains(QLatin1String("CursorAlFinal")) ? QTextCursor::End : QTextCursor::Start);
    visor.DBMemo->setTextCursor(cursor);
    visor.ShowModal();
    // Taken while the memo is still bound, before the unbinding can alter what it shows. The
    // result of ShowModal is not looked at, so every way of closing returns the text.
    const QString texto = visor.Texto();
    visor.DBMemo->SetDataField(QString());
    visor.DBMemo->SetDataSource(nullptr);
    visor.DataSource1->SetDataSet(nullptr);
    visor.DBMemo->setReadOnly(false);
    DatosBusquedas().clear();
    return texto;
}

void TfGENEVMEM::VisualizarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo, const QString& CampoTexto)
{
    TfGENEVMEM visor(TfGENEINIC::Instancia(), VentanaPrincipalAspecto());
    visor.SetCaption(ConfiguracionAplicacion().CodigoIdioma.isEmpty()
                         ? Titulo
                         : TituloTraducido(QStringLiteral("Visor de Campo de Texto"), CampoTexto));
    visor.DataSource1->SetDataSet(DataSet);
    visor.DBMemo->SetDataSource(visor.DataSource1);
    visor.DBMemo->SetDataField(CampoTexto);
    // Read-only also stops BuscarDatosDBEdit from appending and FormClose from rewriting the text.
    visor.DBMemo->setReadOnly(true);
    visor.ShowModal();
    visor.DBMemo->SetDataField(QString());
    visor.DBMemo->SetDataSource(nullptr);
    visor.DataSource1->SetDataSet(nullptr);
    DatosBusquedas().clear();
}

void TfGENEVMEM::BuscarDatosDBEdit()
{
    const QString datos = DatosBusquedas();
    if (datos.isEmpty() || DBMemo->isReadOnly())
        return;
    // "T;2;A" searches table T with index 2 and appends field A of the row chosen. With "T" alone
    // the missing parts read as empty: index 0 and no fields.
    const QString tabla = datos.section(QLatin1Char(';'), 0, 0);
    bool esEntero = false;
    int indice = datos.section(QLatin1Char(';'), 1, 1).trimmed().toInt(&esEntero);
    if (!esEntero)
        indice = 0;
    const QString campos = datos.section(QLatin1Char(';'), 2, 2);
    // No value or an empty list means nothing was chosen, and the text stays untouched.
    const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(tabla, indice, QString(), QString());
    if (!elegido || elegido->isEmpty())
        return;
    // Without fields the chosen value itself is appended; with them it serves as the key to look
    // up the text that replaces it.
    QString anadido = elegido->first();
    if (!campos.isEmpty()) {
        if (!ModuloDatos)
            return;
        VariantATexto(ModuloDatos->MirarRegistroSinTabla(tabla, elegido->first(), campos), anadido);
    }
    // The addition starts on its own line: "abc" plus "X1" becomes "abc\nX1\n". The closing break
    // lets the next search append directly, and Texto drops it in the end.
    QString texto = DBMemo->toPlainText();
    if (!texto.isEmpty() && !texto.endsWith(QLatin1Char('\n')))
        texto += QLatin1Char('\n');
    // setPlainText sends the cursor back to the start, hence the move to the end afterwards.
    DBMemo->setPlainText(texto + anadido + QLatin1Char('\n'));
    DBMemo->moveCursor(QTextCursor::End);
}

void TfGENEVMEM::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Escape) {
        // Zero marks the key as consumed. Cancelling closes the window but does not discard the
        // edits, since the caller still receives the text.
        Key = 0;
        SetModalResult(mrCancel);
    } else if (fServicios) {
        fServicios->FormKeyDownStandard(this, Key, Shift);
    }
}

void TfGENEVMEM::FormClose()
{
    // The text goes back without the empty lines at its end.
    const QString texto = Texto();
    // Texto joins lines with "\r\n" while the memo works with "\n", so the pairs are converted
    // back before the text is set. This precedes the base class's closing.
    if (texto != DBMemo->toPlainText() && !DBMemo->isReadOnly())
        DBMemo->setPlainText(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    TDialogoModal::FormClose();
}

bool TfGENEVMEM::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() == QEvent::MouseButtonDblClick && Objeto == DBMemo->viewport()) {
        BuscarDatosDBEdit();
        // The double click is consumed even when no search is set, so the memo does not select the
        // word under it.
        return true;
    }
    return TDialogoModal::eventFilter(Objeto, Evento);
}

// ---- The search services' memo viewer ----

std::optional<QString> TServiciosHerramientas::VisualizarAsignarCampoTexto(fw::dataset::TDataSet* DataSet,
                                                                           const QString& Titulo, const QString& Campo)
{
    // The optional returned here always holds a value, an empty string included; it does not tell
    // a cancelled edit from an accepted one.
    return TfGENEVMEM::VisualizarAsignarCampoTexto(DataSet, Titulo, Campo);
}

void TServiciosHerramientas::VisualizarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo,
                                                  const QString& Campo)
{
    TfGENEVMEM::VisualizarCampoTexto(DataSet, Titulo, Campo);
}
