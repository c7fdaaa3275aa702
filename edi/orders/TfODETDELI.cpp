// The master of the delivery schedules.
#include "edi/orders/TfODETDELI.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "edi/module/TMDOdette.h"
#include "edi/orders/TfListadoDELINS.h"
#include "edi/orders/TfODETLDCP.h"
#include "edi/orders/TfODETLDEL.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOdetDeli {

const QString kPreguntaGenerar = QStringLiteral("¿ Está seguro de actualizar los pedidos con este mensaje EDI ?");
const QString kPreguntaEliminar = QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kErrorEliminando = QStringLiteral("¡ Se ha producido un error eliminando el registro !");
// ValidarDatos shows this text when the header is checked as a whole; EditCodigoClienteExit shows
// the next one when the focus leaves the customer field.
const QString kClienteNoExiste = QStringLiteral("¡ El cliente no existe !");
const QString kNoExisteCliente = QStringLiteral("¡ No existe el cliente !");
const QString kNoExisteArticulo = QStringLiteral("¡No existe el Artículo!");
// GrabarDatos picks among this text and the next three by two facts: whether the table is the
// header or the lines, and whether the record was being inserted or edited.
const QString kImposibleModificar =
    QStringLiteral("¡ Imposible modificar el registro. Es posible que esté siendo modificado por otro usuario. !");
const QString kNoGrabado = QStringLiteral("¡ El registro no ha sido grabado !");
const QString kLineaBloqueada = QStringLiteral("¡ No se puede grabar la línea porque está bloqueada por otro usuario "
                                               "o porque el dato introducido no es válido !");
const QString kLineaNoGrabada = QStringLiteral("¡ La línea no ha sido grabada !");

// A null table counts as not being edited, so callers need no check of their own.
bool EditandoTablaDELINS(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// Without a connection the result is an invalid QVariant, which toInt turns into 0 and toString
// into an empty text.
QVariant ValorDELINS(const QString& Sql, const QVariantList& Valores)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    return c ? c->Scalar(Sql, Valores) : QVariant();
}

} // namespace tfOdetDeli

using namespace tfOdetDeli;

// The order matters: the calculated field is added to Table1 before the controls that show it, and
// SetCampoClave needs EditNumeroMensaje, which CrearCabecera creates. FormCreate comes last, when
// controls, tables and events are in place.
TfODETDELI::TfODETDELI(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fODETDELI"), Titulo(), QStringLiteral("DELINS"), Parent)
{
    RepintarAlActivar = true;
    // Table1CalcFields fills this field and cuts the name to the same 40 characters; change both
    // together.
    Table1->CreateField(QStringLiteral("NombreCliente"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                        40);
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    SetCampoClave(EditNumeroMensaje);
    EnlazarEventosDocumento();
    resize(1100, 650);
    FormCreate();
}

TfODETDELI::~TfODETDELI() = default;

void TfODETDELI::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbGenerar_Pedidos = AgregarBotonBarra(barra, "pbGenerar_Pedidos", QStringLiteral("&Generar Pedidos"),
                                          QStyle::SP_DialogApplyButton, "pbGenerar_PedidosClick");
    pbGenerar_Pedidos->setText(QStringLiteral("&Generar Pedidos"));
    pbGenerar_Pedidos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The stretch keeps the order generation button on the left and pushes the two print buttons
    // to the right.
    barra->addStretch(1);
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir documento de mensaje EDI"),
                                   QStyle::SP_DriveFDIcon, "pbImprimirClick");
    pbImprimir2_Comparativo = AgregarBotonBarra(barra, "pbImprimir2_Comparativo",
                                                QStringLiteral("Imprimir mensaje EDI comparativo con pedidos"),
                                                QStyle::SP_FileDialogContentsView, "pbImprimir2_ComparativoClick");
    DisposicionCliente()->addLayout(barra);
}

void TfODETDELI::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    // Puts a label in row 0 and its control below it in row 1 of the same column.
    const auto etiqueta = [&](const QString& Texto, QWidget* Control, int Columna) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, 0, Columna);
        rejilla->addWidget(Control, 1, Columna);
    };
    EditNumeroMensaje = EditCabecera("EditNumeroMensaje", "NumeroMensaje", 220);
    EditCodigoCliente = EditCabecera("EditCodigoCliente", "CodigoCliente", 80);
    EditNombreCliente = EditCabecera("EditNombreCliente", "NombreCliente", 260, true);
    EditFechaMensaje = EditCabecera("EditFechaMensaje", "FechaMensaje", 100);
    EditTipo = EnlazarControlFicha(new fw::ui::TDBComboBox(AreaCliente()), "EditTipo", "Tipo");
    // RellenarCamposFijos writes "Pedido Abierto" into new records, so that text must remain one
    // of these items.
    EditTipo->SetItems({QStringLiteral("Pedido Abierto"), QStringLiteral("Pedido Cerrado")});
    etiqueta(QStringLiteral("Nº Mensaje"), EditNumeroMensaje, 0);
    etiqueta(QStringLiteral("Cliente"), EditCodigoCliente, 1);
    // The name has no label because it belongs to the customer code beside it; its column takes
    // the spare width.
    rejilla->addWidget(EditNombreCliente, 1, 2);
    etiqueta(QStringLiteral("Fecha Mensaje"), EditFechaMensaje, 3);
    etiqueta(QStringLiteral("Tipo"), EditTipo, 4);
    rejilla->setColumnStretch(2, 1);
    // Leaving the field checks the code against CLIENTE, and a double click opens the customer
    // search.
    fw::ui::AlEvento(EditCodigoCliente, QEvent::FocusOut, [this] { EditCodigoClienteExit(EditCodigoCliente); });
    fw::ui::AlEvento(EditCodigoCliente, QEvent::MouseButtonDblClick, [this] { BuscarDatosDBEdit(EditCodigoCliente); });
}

void TfODETDELI::CrearLineas()
{
    CrearTablaLineas(QStringLiteral("LDELINS"), QStringLiteral("NumeroMensaje"));
    // Filled by Table2CalcFields, which also cuts the description to these 40 characters.
    Table2->CreateField(QStringLiteral("DescripcionArticulo"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    QWidget* panel = CrearRejillaLineas();
    using fw::ui::Columna;
    fw::ui::TColumn tipo = Columna("TipoEntrega", QStringLiteral("Tipo Entrega"), 130);
    // The entries are the complete values the field may hold, not just hints: ValidarDatosLinea
    // compares the whole text. The empty first entry is what lets the column stay blank. Rewording
    // an entry would make lines saved with the old text fail when they are next posted.
    tipo.PickList = {QString(), QStringLiteral("3 - Atrasado"), QStringLiteral("4 - Entrega Urgente"),
                     QStringLiteral("5 - Cancelar Pedido Previo")};
    fw::ui::TColumn situacion = Columna("SituacionPrograma", QStringLiteral("Situación Programa"), 150);
    situacion.PickList = {QString(), QStringLiteral("1 - En Firme"), QStringLiteral("2 - Convenido en Stock"),
                          QStringLiteral("3 - Convenido en Material"), QStringLiteral("4 - Prevision")};
    fw::ui::TColumn descripcion = Columna("DescripcionArticulo", QStringLiteral("Descripción Artículo"), 220, true);
    Rejilla->SetColumns({Columna("CodigoDireccionEnvio", QStringLiteral("P.Descarga"), 70),
                         Columna("SuPedido", QStringLiteral("Su Pedido"), 100),
                         Columna("CodigoAlternativo", QStringLiteral("C.Alternativo"), 110),
                         Columna("CodigoArticulo", QStringLiteral("C.Artículo"), 110),
                         Columna("Cantidad", QStringLiteral("C.Pedida"), 80),
                         Columna("Precio", QStringLiteral("Precio"), 70), Columna("Dto1", QStringLiteral("Dto1"), 45),
                         Columna("Dto2", QStringLiteral("Dto2"), 45), Columna("Dto3", QStringLiteral("Dto3"), 45),
                         Columna("FechaEntrega", QStringLiteral("F.Entrega"), 80),
                         Columna("UltimoAlbaran", QStringLiteral("U.Albarán"), 70),
                         Columna("NumeroRegistro", QStringLiteral("Nº Registro"), 70, true), tipo, situacion,
                         descripcion, Columna("FechaUltimoAlbaran", QStringLiteral("F.U.Albarán"), 80),
                         Columna("CantidadUltimoAlbaran", QStringLiteral("C.U.Albarán"), 80),
                         Columna("LineaRegistro", QStringLiteral("Lin.Registro"), 60, true),
                         Columna("Observaciones", QStringLiteral("Observaciones"), 200)});
    // The article's description in navy.
    Rejilla->OnColorCelda = [](fw::dataset::TDataSet&, const TField& Campo) {
        return Campo.FieldName().compare(QLatin1String("DescripcionArticulo"), Qt::CaseInsensitive) == 0
                   ? QColor(0, 0, 128)
                   : QColor();
    };
    DisposicionCliente()->addWidget(panel, 1);
    auto* otros = new QLabel(QStringLiteral("Otros Datos:"), AreaCliente());
    DisposicionCliente()->addWidget(otros);
    MemoOtrosDatos = EnlazarControlFicha(new fw::ui::TDBMemo(AreaCliente()), "MemoOtrosDatos", "OtrosDatos");
    MemoOtrosDatos->setMaximumHeight(70);
    DisposicionCliente()->addWidget(MemoOtrosDatos);
    // Moving into the grid saves a header still being edited, through DBGrid1Enter, before lines
    // are worked on.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
}

void TfODETDELI::TrasCrear()
{
    Proteger([this] {
        // Ties the lines to the header's current record, so they follow it from message to
        // message.
        Table2->SetMasterSource(DataSource1);
        // FindField gives null for a missing column, so a table without one of these fields merely
        // goes without its format.
        for (const char* campo : {"Cantidad", "CantidadUltimoAlbaran"})
            if (TField* f = Table2->FindField(QLatin1String(campo)))
                f->DisplayFormat = QStringLiteral("#,###.###");
        for (const char* campo : {"NumeroRegistro", "LineaRegistro"})
            if (TField* f = Table2->FindField(QLatin1String(campo)))
                f->DisplayFormat = QStringLiteral("#");
    });
    SeguirSalidaColumna();
    // The form opens on the last message of the table, not the first.
    Proteger([this] { Table1->Last(); });
}

// Gives an empty text while the table is closed, when the field could not be read.
QString TfODETDELI::NumeroMensajeActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroMensaje"))->AsString() : QString();
}

// Gives 0 both for a closed table and for a header without a customer. ValidarDatos and
// Table1CalcFields take 0 as "no customer" and look nothing up.
int TfODETDELI::ClienteCabecera() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger() : 0;
}

// ------------------------------------------------------------ header

void TfODETDELI::RellenarCamposFijos()
{
    Table1->FieldByName(QStringLiteral("FechaMensaje"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    // Must match an item of EditTipo letter for letter.
    Table1->FieldByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("Pedido Abierto"));
}

// Checks whatever is being edited, the header first and then the line, and returns false once the
// user has been told. The int argument is not used.
bool TfODETDELI::ValidarDatos(int)
{
    // With the focus on the cancel button the data is about to be discarded, so wrong values must
    // not hold the user back.
    if (ActiveControl() == pbCancelar)
        return true;
    if (EditandoTablaDELINS(Table1)) {
        const int cliente = ClienteCabecera();
        // A header without a customer passes; only a code other than 0 has to exist.
        if (cliente != 0 && ModuloDatos
            && !ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("CLIENTE"), QString::number(cliente), QString())) {
            MensajeAviso(kClienteNoExiste);
            return false;
        }
    }
    // The empty name asks for all the columns of the line to be checked.
    if (EditandoTablaDELINS(Table2))
        return ValidarDatosLinea(QString());
    return true;
}

void TfODETDELI::EditCodigoClienteExit(QObject*)
{
    if (!EditandoTablaDELINS(Table1) || ActiveControl() == pbCancelar)
        return;
    Proteger([this] {
        // ClienteCabecera reads the field, not the control, so the typed text is moved into the
        // field before the query.
        EditCodigoCliente->UpdateRecord();
        // Code 0 is looked up like any other here, unlike in ValidarDatos.
        if (ValorDELINS(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE Codigo = ?"), {ClienteCabecera()}).toInt()
            > 0)
            return;
        MensajeAviso(kNoExisteCliente);
        DevolverFoco(EditCodigoCliente);
    });
}

// Only the customer code has a search in the header; any other sender is ignored.
void TfODETDELI::BuscarDatosDBEdit(QObject* Sender)
{
    if (Sender != EditCodigoCliente)
        return;
    BuscarParaCampo(Table1, QStringLiteral("CodigoCliente"), QStringLiteral("CLIENTE"));
}

void TfODETDELI::Table1BeforeEdit(QObject*) { }

void TfODETDELI::Table1BeforePost(QObject*)
{
    // Kept now because posting takes the table out of its insert or edit state.
    EstadoAnterior = Table1->State();
    // ValidarDatos has already shown its message. Abort raises EAbort, which stops the post and
    // which GrabarDatos catches without a second message.
    if (!ValidarDatos())
        fw::dataset::Abort();
}

void TfODETDELI::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
}

void TfODETDELI::Table1CalcFields(QObject*)
{
    // Code 0 gives an empty name without a query. Any other code costs one query each time the
    // record's fields are calculated.
    const int cliente = ClienteCabecera();
    Table1->FieldByName(QStringLiteral("NombreCliente"))
        ->SetAsString(cliente == 0
                          ? QString()
                          : ValorDELINS(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {cliente})
                                .toString()
                                .left(40));
}

// Deletes the message with all its lines as one unit. Table1->Delete sets off Table1BeforeDelete,
// which removes the lines first, and the transaction around both keeps a failed header deletion
// from leaving a message stripped of its lines.
void TfODETDELI::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // Does nothing while the header or a line is being edited, or when there is no message.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaEliminar, QStringLiteral("NO"), respuesta);
        // Only an exact "SI" goes on; the answer proposed is "NO".
        if (respuesta != QLatin1String("SI"))
            return;
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        // True only if this call began the transaction. If it did not, neither commit nor rollback
        // is done here.
        const bool propia = c && c->BeginTransaction();
        bool eliminada = false;
        try {
            Table1->Delete();
            eliminada = true;
        } catch (const fw::dataset::EAbort&) {
            // An abort comes with its message already shown, so this branch stays silent; other
            // errors get the general text below.
            fw::dataset::FalloTolerado("the schedule's deletion was refused and said why");
        } catch (const std::exception&) {
            MensajeAviso(kErrorEliminando);
        }
        // Commit is tried only after a successful deletion. If either fails, the rollback brings
        // the rows back in the database and the refresh brings the header back on screen.
        if (propia && !(eliminada && c->Commit())) {
            c->Rollback();
            Table1->Refresh();
        }
        // Needed in both outcomes: the lines are deleted by direct SQL, which the open Table2
        // knows nothing about.
        Table2->Refresh();
    });
}

void TfODETDELI::Table1BeforeDelete(QObject*)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    // The lines go while the header is still current, since NumeroMensajeActual reads their key
    // from it. Without a connection, or if the statement fails, the abort keeps the header too.
    if (!c || !c->Exec(QStringLiteral("DELETE FROM LDELINS WHERE NumeroMensaje = ?"), {NumeroMensajeActual()}).Ok()) {
        MensajeAviso(kErrorEliminando);
        fw::dataset::Abort();
    }
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

// ------------------------------------------------------------ saving

bool TfODETDELI::GrabarDatos(TZRBTable* Tabla)
{
    // A table that is not being edited has nothing to save and counts as saved, so pbConformeClick
    // can call this for the lines without asking first.
    if (!EditandoTablaDELINS(Tabla))
        return true;
    // Read before saving, because afterwards the state no longer tells an insertion from a change.
    // Both the choice of message and the continuous entry depend on it.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        // A refused record is not cancelled: it stays in edit with what the user typed, ready to
        // be corrected.
        return false;
    } catch (const std::exception&) {
        // Any other error discards the changes and leaves edit mode before the message is shown.
        Tabla->Cancel();
        if (Tabla == Table1)
            MensajeAviso(insertando ? kNoGrabado : kImposibleModificar);
        else
            MensajeAviso(insertando ? kLineaNoGrabada : kLineaBloqueada);
        return false;
    }
    // Saving can also end without an exception and yet leave the record in edit; that counts as
    // not saved.
    if (EditandoTablaDELINS(Tabla))
        return false;
    // Continuous entry: a new line after one the user added.
    if (insertando && Tabla == Table2) {
        // Append sets off Table2NewRecord, which fills in the message number and the line counter.
        // Correcting an existing line opens no new one.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfODETDELI::pbConformeClick(QObject*)
{
    Proteger([this] {
        Table1->UpdateRecord();
        // The header goes first because its lines carry its message number. If it cannot be saved,
        // the line is left as it is, still being edited.
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        ConfirmarEdicionRejilla(Rejilla);
        GrabarDatos(Table2);
    });
}

void TfODETDELI::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The line is dropped before its header, while the record it belongs to is still current.
        Table2->Cancel();
        Table1->Cancel();
    });
}

void TfODETDELI::pbRefrescarClick(QObject*)
{
    RefrescarDocumento();
}

// ------------------------------------------------------------ lines

bool TfODETDELI::ValidarDatosLinea(const QString& Campo)
{
    if (!EditandoTablaDELINS(Table2) || ActiveControl() == pbCancelar)
        return true;
    const bool todos = Campo.isEmpty();
    const auto es = [&](const char* Nombre) {
        return todos || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    TField* alternativo = Table2->FieldByName(QStringLiteral("CodigoAlternativo"));
    TField* articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"));
    const QString codigoCliente = alternativo->AsString().trimmed();
    // AlternativoConArticulo holds the last alternative code already dealt with, so an article
    // chosen by hand is not overwritten. Say "A7" gives article "100" and the user changes that to
    // "200": the check on posting finds "A7" unchanged and keeps "200".
    if (es("CodigoAlternativo") && !codigoCliente.isEmpty() && codigoCliente != AlternativoConArticulo && MDAlmacen) {
        QString codigo;
        if (MDAlmacen->ExisteCodigoClienteArticulo(ClienteCabecera(), codigoCliente, codigo) && !codigo.isEmpty())
            articulo->SetAsString(codigo);
        // Remembered even when no article was found, so the same code is not searched for again on
        // each check.
        AlternativoConArticulo = codigoCliente;
    }
    // An empty article is accepted. The check also runs for the alternative code's column, since
    // the step above may just have filled in the article.
    if ((es("CodigoArticulo") || es("CodigoAlternativo")) && !articulo->AsString().trimmed().isEmpty()) {
        QString codigo;
        // Without the warehouse module no article can be confirmed, so a filled one is refused
        // with the same message.
        if (!MDAlmacen || !MDAlmacen->ExisteCodigoArticulo(articulo->AsString().trimmed(), codigo)) {
            MensajeAviso(kNoExisteArticulo);
            return false;
        }
        // Written only when the returned code differs from the text in the field, which spares a
        // needless change to the record.
        if (articulo->AsString() != codigo)
            articulo->SetAsString(codigo);
    }
    // The delivery type and the programme situation take only their lists'
    // values, whichever column the grid stands on when the line is posted.
    for (const fw::ui::TColumn& c : Rejilla->Columns()) {
        // Columns without a list take any value here; with a named column, only that one is looked
        // at.
        if (c.PickList.isEmpty() || !es(c.FieldName.toLatin1().constData()))
            continue;
        const QString valor = Table2->FieldByName(c.FieldName)->AsString();
        // The whole text must match, capitals included: "3 - Atrasado" passes and "3" does not. An
        // empty value passes because both lists begin with an empty entry.
        if (c.PickList.contains(valor, Qt::CaseSensitive))
            continue;
        MensajeAviso(QStringLiteral("¡ El valor \"") + valor + QStringLiteral("\" de la columna \"") + c.Title
                     + QStringLiteral("\" no es correcto !"));
        return false;
    }
    return true;
}

bool TfODETDELI::ValidarColumnaLinea(const TField* Campo)
{
    // With no field the name is empty, so the whole line is checked.
    return ValidarDatosLinea(Campo ? Campo->FieldName() : QString());
}

void TfODETDELI::Table2BeforeInsert(QObject*)
{
    // A line cannot exist without a message, so with no header the insertion is aborted before it
    // starts.
    if (TModuloDatos::EsTablaVacia(Table1))
        fw::dataset::Abort();
}

void TfODETDELI::Table2NewRecord(QObject*)
{
    Table2->FieldByName(QStringLiteral("NumeroMensaje"))->SetAsString(NumeroMensajeActual());
    // The caption of the add button is what tells a duplicating insertion from a plain one, so
    // changing that caption elsewhere changes what happens here.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    // Assigned after the duplication, so the new line gets its own number whatever was copied.
    // Without ModuloDatos it is 1.
    Table2->FieldByName(QStringLiteral("Linea"))
        ->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Table2, 1, -1, -1) : 1);
    // Also after the duplication: a copied alternative code then counts as dealt with, and the
    // copied article is kept.
    RecordarAlternativoLinea();
    // The first column is chosen later, and only if the line is still being inserted by then.
    fSalidaColumna.ElegirDespues(0, [this] { return Table2->State() == TDataSetState::dsInsert; });
}

void TfODETDELI::Table2BeforeEdit(QObject*)
{
    // The code the line had on opening counts as dealt with, so only a change to it searches for
    // an article.
    RecordarAlternativoLinea();
}

void TfODETDELI::RecordarAlternativoLinea()
{
    // Trimmed because ValidarDatosLinea compares it with a trimmed value; otherwise a trailing
    // space would look like a change.
    AlternativoConArticulo = Table2->FieldByName(QStringLiteral("CodigoAlternativo"))->AsString().trimmed();
}

void TfODETDELI::Table2BeforePost(QObject*)
{
    // The last check before a line is stored, over all columns, so it also covers those the user
    // never visited.
    if (!ValidarDatosLinea(QString()))
        fw::dataset::Abort();
}

void TfODETDELI::Table2AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
}

void TfODETDELI::Table2AfterCancel(QObject*) { }

void TfODETDELI::Table2BeforeDelete(QObject*) { }

void TfODETDELI::Table2AfterDelete(QObject*) { }

void TfODETDELI::Table2CalcFields(QObject*)
{
    // A line without an article shows an empty description and makes no query.
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    Table2->FieldByName(QStringLiteral("DescripcionArticulo"))
        ->SetAsString(articulo.isEmpty()
                          ? QString()
                          : ValorDELINS(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo})
                                .toString()
                                .left(40));
}

// Saves a header still being edited as soon as the grid gets the focus, so that new lines hang
// from a stored message. If saving fails, it stops there and the header remains the thing to put
// right. With no header edit pending it does nothing.
void TfODETDELI::DBGrid1Enter(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera()) {
            Table1->UpdateRecord();
            if (!GrabarDatos(Table1))
                return;
            // Saving can move the focus, so the grid and its first column are selected again.
            SetActiveControl(Rejilla);
            SeleccionarColumna(Rejilla, 0);
        }
    });
}

void TfODETDELI::DBGrid1ColExit(QObject*)
{
    ComprobarColumnaLinea();
}

void TfODETDELI::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        // A column without a field gives an empty name, which matches neither search below.
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        const QString nombre = campo ? campo->FieldName() : QString();
        // Only two columns have a search. The one for addresses is limited to the header's
        // customer and returns a key of several parts, of which the third, index 2, goes into the
        // field; a shorter key gives an empty text.
        if (nombre == QLatin1String("CodigoArticulo"))
            BuscarParaCampo(Table2, nombre, QStringLiteral("ARTICULO"));
        else if (nombre == QLatin1String("CodigoDireccionEnvio"))
            BuscarParaCampo(Table2, nombre, QStringLiteral("DIRCCION"),
                            QStringLiteral("CodigoCliente=") + QString::number(ClienteCabecera()),
                            [](const QStringList& Clave) { return Clave.value(2); });
    });
}

void TfODETDELI::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    TeclaEliminarLinea(Key, Shift);
}

// ------------------------------------------------------------ commands

void TfODETDELI::pbGenerar_PedidosClick(QObject*)
{
    Proteger([this] {
        // Generation is refused while anything is being edited: it receives only the message
        // number, so changes not yet saved would not reach it.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaGenerar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TMDOdette::GenerarPedidosDeCliente(NumeroMensajeActual());
        QApplication::restoreOverrideCursor();
        // The document is read again so that the screen shows what the generation left in the
        // tables.
        RefrescarDocumento();
    });
}

// Opens a listing already set to the current message. The selection travels through the shared
// object that SeleccionInicialDELINS returns by reference, so it must be filled in before
// LlamarPrograma opens the form.
void TfODETDELI::AbrirListado(const QString& Clase, const QString& Nombre, const QString& Derecho, bool ConFecha)
{
    Proteger([&] {
        if (TModuloDatos::EsTablaVacia(Table1) || !ModuloDatos)
            return;
        TSeleccionInicialDELINS& p = SeleccionInicialDELINS();
        // The same number at both ends limits the range to this one message.
        p.DesdeMensaje = p.HastaMensaje = NumeroMensajeActual();
        // Without ConFecha an invalid QDateTime is stored, which also replaces any date left by an
        // earlier call.
        p.FechaMensaje = ConFecha ? Table1->FieldByName(QStringLiteral("FechaMensaje"))->AsDateTime() : QDateTime();
        if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Derecho, QString())) {
            // The selection is shared, so it is emptied when access is refused; otherwise a later
            // opening of the listing could pick it up.
            p = TSeleccionInicialDELINS();
            return;
        }
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(Clase, form, Nombre, QString());
    });
}

void TfODETDELI::pbImprimirClick(QObject*)
{
    // This listing is opened with the message number alone.
    AbrirListado(QStringLiteral("TfODETLDEL"), QStringLiteral("fODETLDEL"), TfODETLDEL::Titulo(), false);
}

void TfODETDELI::pbImprimir2_ComparativoClick(QObject*)
{
    // The comparison with the orders also receives the date of the message.
    AbrirListado(QStringLiteral("TfODETLDCP"), QStringLiteral("fODETLDCP"), TfODETLDCP::Titulo(), true);
}
