// What the customer offer and order windows do alike: saving, cancelling,
// deleting, the grid's entry and exit, the customer's defaults, delivery
// addresses and currency of the header, and the footer pages they share.
#include "sales/TfDocumentoVenta.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/LimitesCampo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TotalesVentas.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace documentoVenta {

// GrabarDatos picks between these two texts when a save fails: a new line gets
// kRegistroYaExisteDoc, while a header, or a line that already existed, gets
// kImposibleModificarDoc.
const QString kImposibleModificarDoc =
    QStringLiteral("¡Imposible modificar el registro!. Es posible que esté siendo modificado por otro usuario.");
const QString kRegistroYaExisteDoc = QStringLiteral("¡ El registro ya existe !");

// A null table counts as not being edited. GrabarDatos asks twice: before saving, to see whether
// anything is pending, and after it, to find a row that was left unposted without an exception.
bool EditandoTablaDoc(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace documentoVenta

using namespace documentoVenta;

// The constructor only hands its arguments to the base. Events are wired by EnlazarEventosVenta
// and controls are built by the Crear... methods, so a derived window has to call them itself.
TfDocumentoVenta::TfDocumentoVenta(const QString& NombreForm, const QString& Titulo, const QString& NombreTabla,
                                   QWidget* Parent)
    : TfEntradaDocumento(NombreForm, Titulo, NombreTabla, Parent)
{ }

TfDocumentoVenta::~TfDocumentoVenta() = default;

// Gives 0 both when the header table is closed and when CampoNumeracion is empty. DBGrid1Enter
// reads that 0 as "there is no document yet".
int TfDocumentoVenta::NumeroDocumentoActual() const
{
    return Table1->Active() && !CampoNumeracion.isEmpty() ? Table1->FieldByName(CampoNumeracion)->AsInteger() : 0;
}

// Meant to run once per window: a second call would connect DataChange again and wrap OnCalcFields
// around its own wrapper, doing the work twice for each row.
void TfDocumentoVenta::EnlazarEventosVenta()
{
    // A null Campo stands for a change of the whole record, so both the currency titles and the
    // address list are brought up to date. With a field given, only a change of CodigoMoneda or
    // CodigoCliente has any effect here, and the names are compared without regard to case.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // The header read again after a line's save keeps its customer and
        // currency: their addresses and titles stay as they were filled.
        const auto igual = [this](const std::optional<int>& Leido, const char* Campo) {
            // True only during the in-place reread of RefrescarCabeceraEnSuSitio and when the
            // remembered code still matches. With fClienteDirecciones at 25, a reread header that
            // still says 25 keeps its list; if it now says 31, the list is loaded again. At other
            // times this is false, so moving to another document does the full work.
            return fReleyendoCabeceraEnSuSitio && Leido && Table1->Active()
                   && *Leido == Table1->FieldByName(QLatin1String(Campo))->AsInteger();
        };
        if ((!Campo || Campo->FieldName().compare(QLatin1String("CodigoMoneda"), Qt::CaseInsensitive) == 0)
            && !igual(fMonedaTitulos, "CodigoMoneda"))
            Proteger([this] { TitulosMoneda(); });
        // The address list holds the shown document's customer's addresses.
        if ((!Campo || Campo->FieldName().compare(QLatin1String("CodigoCliente"), Qt::CaseInsensitive) == 0)
            && !igual(fClienteDirecciones, "CodigoCliente"))
            Proteger([this] { CargarDireccionesEnvio(); });
    });
    // Runs before OnCalcFields is copied below, so a calculation handler set by the base class is
    // the one that gets wrapped and kept.
    EnlazarEventosDocumento();
    // The totals are worked out as a header row is read, before its
    // controls show it: their template goes with them.
    auto calcular = Table1->OnCalcFields;
    // The wrapper sets the display template first and then calls the handler that was there
    // before, if there was one. DecimalesDocumento reads the currency of the current header row,
    // so each document shows its amounts with its own number of decimals.
    Table1->OnCalcFields = [this, calcular](TDataSet& Datos) {
        if (!fImportesCabecera.isEmpty()) {
            const QString plantilla = fw::funciones::PlantillaImporteVenta(DecimalesDocumento());
            for (TField* campo : std::as_const(fImportesCabecera))
                campo->DisplayFormat = plantilla;
        }
        if (calcular)
            calcular(Datos);
    };
    // What the grid read of the lines is read again after every refresh.
    Table2->BeforeRefresh = [this](TDataSet&) { OlvidarDatosRejilla(); };
}

QString TfDocumentoVenta::ParamGeneral(const char* Campo) const
{
    return TMDFacturacion::ParametroGeneral(Campo);
}

// The result says whether the column was one of those handled here, not whether it is visible: a
// hidden Dto3 still returns true. On false the column is left untouched for the caller to deal
// with.
bool TfDocumentoVenta::AplicarColumnaVenta(fw::ui::TColumn& Columna) const
{
    const QString& f = Columna.FieldName;
    // Text that is empty or not a number becomes 0 and hides the three discounts. With a setting
    // of 2, Dto1 and Dto2 are shown and Dto3 is hidden.
    const int dtos = ParamGeneral("NumeroDtosLineaVenta").toInt();
    if (f == QLatin1String("Version"))
        Columna.Visible = MDAlmacen && MDAlmacen->ControlVersion();
    else if (f == QLatin1String("Dto3"))
        Columna.Visible = dtos >= 3;
    else if (f == QLatin1String("Dto2"))
        Columna.Visible = dtos >= 2;
    else if (f == QLatin1String("Dto1"))
        Columna.Visible = dtos > 0;
    else
        return false;
    return true;
}

void TfDocumentoVenta::RefrescarCabecera()
{
    // A header in edit is left alone, so that reading it again cannot replace what the user is
    // typing.
    if (EditandoCabecera())
        return;
    fw::dataset::MejorEsfuerzo("Releer el documento", [this] { TfEntradaDocumento::RefrescarCabecera(); });
}

// Returns true when the lines were read again together with the header, so the caller need not
// refresh them itself. It is false when the header is being edited, when the lines are closed or
// not at rest, and when the reread had to go the ordinary way.
bool TfDocumentoVenta::RefrescarCabeceraEnSuSitio()
{
    if (EditandoCabecera())
        return false;
    // The header read again where it stands, its lines back on their row:
    // closing and opening it would read the first document's header and
    // lines on the way back to this one, and this one's twice.
    bool releida = false;
    fw::dataset::MejorEsfuerzo("Releer el documento", [&] {
        if (Table1->Active() && Table1->State() == TDataSetState::dsBrowse && !TModuloDatos::EsTablaVacia(Table1)) {
            // Tells the DataChange handler that this is the same document again. The guard object
            // lowers the flag even if Refresh throws; left raised, it would keep skipping the
            // titles and addresses of any later document with the same currency or customer.
            fReleyendoCabeceraEnSuSitio = true;
            struct TFin {
                bool& Releyendo;
                ~TFin() { Releyendo = false; }
            } fin{fReleyendoCabeceraEnSuSitio};
            Table1->Refresh();
            // Its lines follow it: read again with it, unless a failed read
            // left them closed.
            releida =
                Table2->MasterSource() == DataSource1 && Table2->Active() && Table2->State() == TDataSetState::dsBrowse;
        } else {
            // A closed or empty table, or one that is not browsing, has no row to refresh in
            // place. The base's full reread is used and releida stays false.
            TfEntradaDocumento::RefrescarCabecera();
        }
    });
    return releida;
}

// Clave holds the document number and then the line number; a shorter key is ignored. Releer asks
// for the lines to be read again before the search, for a caller that knows they have changed.
void TfDocumentoVenta::IrALinea(const QVariantList& Clave, bool Releer)
{
    if (Clave.size() < 2)
        return;
    fw::dataset::MejorEsfuerzo("Volver a la línea", [&] {
        if (Releer)
            Table2->Refresh();
        // The exact line is tried first, so the walk over the rows below happens only when that
        // line is no longer there.
        if (Table2->FindKey(Clave))
            return;
        // The nearest line: the last one before the key.
        int cercana = -1;
        Table2->RecorrerFilas([&] {
            const int l = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
            if (l <= Clave.at(1).toInt())
                cercana = l;
            return true;
        });
        // A value of -1 means that no line comes before the wanted one, and then no second search
        // is made.
        if (cercana >= 0)
            Table2->FindKey({Clave.at(0), cercana});
    });
}

// Returns the first row of the query as a list of Columnas values, or an empty list when there is
// no connection or no row. Columnas has to match the number of columns the SELECT asks for, since
// the row is copied by position.
QVariantList TfDocumentoVenta::FilaDocumento(const QString& Sql, const QVariantList& Valores, int Columnas) const
{
    QVariantList r;
    if (fw::db::TDbConnection* c = ConexionDocumento())
        c->ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
            // The callback cannot stop the reading, so rows after the first are passed over here.
            // Without this test their values would be appended to the list.
            if (!r.isEmpty())
                return;
            for (int i = 0; i < Columnas; ++i)
                r << v[i];
        });
    return r;
}

// An invalid QVariant means that there was no row. A query such as SELECT MIN(...) returns a row
// even when nothing matches, so its caller has to test for an empty value as well as for an
// invalid one.
QVariant TfDocumentoVenta::ValorDocumento(const QString& Sql, const QVariantList& Valores) const
{
    const QVariantList f = FilaDocumento(Sql, Valores, 1);
    return f.isEmpty() ? QVariant() : f.first();
}

// ------------------------------------------------------------ saving

bool TfDocumentoVenta::GrabarDatos(TZRBTable* Tabla)
{
    // Nothing pending counts as saved, which lets callers call this without looking at the state
    // first.
    if (!EditandoTablaDoc(Tabla))
        return true;
    // Kept now because a successful Post takes the table out of dsInsert, and both the error text
    // and the move to the next line depend on whether the row was new.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    bool grabado = true;
    try {
        // The header goes through GrabarTabla1, which may leave the row unposted without throwing;
        // that case is caught after the try block. Other tables are posted directly.
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        // This handler stands before the general one and does not cancel, so the row stays in edit
        // with what was typed and the user can correct it.
        grabado = false; // the check that refused it has told the user
    } catch (const std::exception&) {
        grabado = false;
        // Here the edit is dropped before the message appears. The row is then no longer being
        // edited, so DBGrid1Exit does not send the focus back to it.
        Tabla->Cancel();
        AvisoConMotivo(insertando && Tabla == Table2 ? kRegistroYaExisteDoc : kImposibleModificarDoc);
    }
    if (grabado && EditandoTablaDoc(Tabla))
        grabado = false; // the safe numbering left it unposted and said why
    if (!grabado)
        return false;
    // A further line is opened only after a new line was stored, the window wants to go on and the
    // user is not on the way out of the grid. Without fSaliendoRejilla, leaving the grid would
    // save the line and at once open an empty one. The dsBrowse test avoids appending over an edit
    // that the save itself may have started.
    if (insertando && Tabla == Table2 && !fSaliendoRejilla && SigueConLineaNueva()
        && Table2->State() == TDataSetState::dsBrowse) {
        // Entry goes on with the next line.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfDocumentoVenta::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Passes what is still only in the focused header control to the record, so that the save
        // includes the last thing typed.
        Table1->UpdateRecord();
        // The header is saved before the lines. If it is refused, the method stops and a pending
        // line stays in edit.
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        if (EditandoLineas()) {
            // The cell being typed in has to reach the record before the line is posted, or its
            // text would be missing from the save.
            ConfirmarEdicionRejilla(Rejilla);
            GrabarDatos(Table2);
        }
    });
}

void TfDocumentoVenta::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // Read before any Cancel, because cancelling the header changes its state and a new
        // document could no longer be told from an existing one.
        const bool nuevo = Table1->State() == TDataSetState::dsInsert;
        // The line is cancelled while its header is still in place.
        Table2->Cancel();
        // For a new document whose key field has already been left, the records associated with it
        // are removed. This comes before the header is cancelled, because the header's row is what
        // identifies them. While the focus is still in the key field the step is skipped.
        if (nuevo && ActiveControl() != CampoClaveControl() && ModuloDatos)
            ModuloDatos->EliminarRegistrosAsociados(Table1);
        Table1->Cancel();
        // Puts back the usual caption of the key label, which may have shown something else while
        // the document was being entered.
        if (EtiquetaClave)
            EtiquetaClave->setText(TextoEtiquetaClave);
    });
}

// ------------------------------------------------------------ deleting and other commands

void TfDocumentoVenta::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // Deleting is refused without a message while the header or a line is being edited, or
        // when there is no document to delete.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        // Works on the document under the header's cursor. The lines are then read again and the
        // grid's remembered data dropped, since both belonged to the deleted document.
        fw::ventas::EliminarDocumentoVenta(ConexionDocumento(), *Table1);
        Table2->Refresh();
        OlvidarDatosRejilla();
    });
}

void TfDocumentoVenta::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        // As with a single deletion, nothing is done in the middle of an edit. After the deletion
        // the header is refreshed before the lines, because the lines follow it.
        if (!ModuloDatos || EditandoCabecera() || EditandoLineas())
            return;
        ModuloDatos->EliminacionMultipleRegistros(Table1, PreguntaEliminacionMultiple());
        OlvidarDatosRejilla();
        Table1->Refresh();
        Table2->Refresh();
    });
}

void TfDocumentoVenta::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        // What the grid remembered is dropped first, so that the reread fills it from the database
        // and not from old values.
        OlvidarDatosRejilla();
        RefrescarDocumento();
    });
}

void TfDocumentoVenta::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ListadoProgramableDocumento(); });
}

void TfDocumentoVenta::pbGrid_ZoomClick(QObject*)
{
    Proteger([this] {
        const bool zoom = pbGrid_Zoom->isChecked();
        // The function that shows the stocks is handed over rather than called here, so ZoomLineas
        // decides when it runs. ZoomCambiado then lets the window follow the new state.
        ZoomLineas(PanelPie, zoom, [this] { MostrarStocksLinea(); });
        ZoomCambiado(zoom);
    });
}

void TfDocumentoVenta::PageControl1Change(QObject*)
{
    // Only the stocks page has figures to work out when it is chosen; changing to another page
    // reads nothing.
    if (PageControl1->currentWidget() != TabSheetStocks)
        return;
    Proteger([this] { PaginaFigurasLineaElegida([this] { MostrarStocksLinea(); }); });
}

// ------------------------------------------------------------ the grid

void TfDocumentoVenta::DBGrid1Enter(QObject*)
{
    // Passes on whether the header has a number. Lines hang from that number, so a value of 0
    // means there is nothing to attach them to yet.
    EntrarEnLineas(NumeroDocumentoActual() != 0);
}

void TfDocumentoVenta::DBGrid1Exit(QObject*)
{
    // When the focus is going to the cancel button the line must not be validated or saved, as the
    // click is about to discard it. Both the form's active control and the application's focus
    // widget are checked, and either one is enough.
    if (!EditandoLineas() || ActiveControl() == pbCancelar || QApplication::focusWidget() == pbCancelar)
        return;
    Proteger([this] {
        // Comes first so that the Modified test below and the validation see the text of the cell
        // that was still being typed.
        ConfirmarEdicionRejilla(Rejilla);
        // A new line nothing was typed in goes without a word.
        if (Table2->State() == TDataSetState::dsInsert && !Table2->Modified()) {
            Table2->Cancel();
            return;
        }
        // A line that fails validation is neither saved nor cancelled: the user is taken back to
        // the grid with it still open.
        if (!ValidarCampo(Rejilla)) {
            DevolverFoco(Rejilla);
            return;
        }
        // Raised only around this save, so that GrabarDatos does not append another line while the
        // user is leaving.
        fSaliendoRejilla = true;
        const bool grabada = GrabarDatos(Table2);
        fSaliendoRejilla = false;
        // The focus goes back only when the line is still open, as after a refused check. If the
        // save failed and GrabarDatos cancelled the row, there is nothing left to correct and the
        // user may move on.
        if (!grabada && EditandoLineas())
            DevolverFoco(Rejilla);
    });
}

void TfDocumentoVenta::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] { EditarDescripcionAmpliadaLinea(); });
}

// ------------------------------------------------------------ customer, addresses, currency

void TfDocumentoVenta::ClienteDejado(const QString& TituloAviso, const char* CampoPropio, QWidget* SiguienteNuevo)
{
    // With the header at rest nothing was typed, so walking through the customer field does not
    // overwrite the document's own data with the customer's.
    if (!EditandoCabecera())
        return;
    Proteger([&] {
        // The code is moved from the control to the field first; otherwise the next line would
        // read the previous customer.
        EditCodigoCliente->UpdateRecord();
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        const QVariantList fila =
            FilaDocumento(QStringLiteral("SELECT Codigo, TextoAviso FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2);
        // An unknown code brings a message and the focus back to the field, unless the user is
        // heading for the cancel button. In both cases the rest of the header keeps its values.
        if (fila.isEmpty()) {
            if (QApplication::focusWidget() != pbCancelar && ActiveControl() != pbCancelar) {
                MensajeAviso(textosDocumentoVenta::kNoExisteCliente);
                DevolverFoco(EditCodigoCliente);
            }
            return;
        }
        // The customer's notice is shown only when it holds more than blanks.
        if (ModuloDatos && !fila.at(1).toString().trimmed().isEmpty())
            ModuloDatos->MostrarAviso(TituloAviso, fila.at(1).toString());
        AsignarDatosClienteVenta(CampoPropio);
        CargarDireccionesEnvio();
        // A new document goes on to the control chosen by the window; one that already existed
        // goes to the confirm button, since its other fields have been filled before.
        SetActiveControl(Table1->State() == TDataSetState::dsInsert ? SiguienteNuevo
                                                                    : static_cast<QWidget*>(pbConforme));
    });
}

// Copies the customer's defaults into the header, which has to be in edit or insert already, and
// does not save it. CampoPropio is the one column that differs between windows; it goes into the
// SELECT as it is, so it must name both a column of CLIENTE and a field of the header.
void TfDocumentoVenta::AsignarDatosClienteVenta(const char* CampoPropio)
{
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    // The same list builds the SELECT and gives the position of each value. A name asked for
    // through de() or copiar() has to be in it: indexOf would give -1 for a missing one, which is
    // not a valid position in the row.
    const QStringList lista{QStringLiteral("DtoComercial"),
                            QStringLiteral("DtoPPago"),
                            QStringLiteral("RgoFinanciacion"),
                            QStringLiteral("CodigoTransporte"),
                            QStringLiteral("CodigoReexpedidor"),
                            QStringLiteral("CodigoFPago"),
                            QStringLiteral("CodigoAgente"),
                            QStringLiteral("CodigoResponsableCuenta"),
                            QStringLiteral("Nombre"),
                            QStringLiteral("RazonSocial"),
                            QStringLiteral("Direccion"),
                            QStringLiteral("CodigoPostal"),
                            QStringLiteral("Poblacion"),
                            QStringLiteral("Provincia"),
                            QStringLiteral("Pais"),
                            QLatin1String(CampoPropio),
                            QStringLiteral("TipoPortes"),
                            QStringLiteral("ImportePortesPorDefecto"),
                            QStringLiteral("Incoterms"),
                            QStringLiteral("Reexpedidor"),
                            QStringLiteral("CodigoMoneda")};
    const QVariantList v = FilaDocumento(QStringLiteral("SELECT ") + lista.join(QStringLiteral(", "))
                                             + QStringLiteral(" FROM CLIENTE WHERE Codigo = ?"),
                                         {cliente}, int(lista.size()));
    // Without a matching customer the header is left exactly as it was.
    if (v.isEmpty())
        return;
    const auto de = [&](const char* Campo) { return v.at(static_cast<int>(lista.indexOf(QLatin1String(Campo)))); };
    // A null in the customer clears the header field, so nothing from a previously chosen customer
    // remains there. Other values are copied as text without blanks around them.
    const auto copiar = [&](const char* Campo) {
        const QVariant x = de(Campo);
        TField* f = Table1->FieldByName(QLatin1String(Campo));
        if (x.isNull())
            f->Clear();
        else
            f->SetAsString(x.toString().trimmed());
    };
    for (const char* c : {"DtoComercial", "DtoPPago", "RgoFinanciacion", "CodigoTransporte", "CodigoReexpedidor"})
        copiar(c);
    // A payment method set for the series takes precedence over the customer's own; 0 means that
    // the series has none.
    if (FormaPagoSerie != 0)
        Table1->FieldByName(QStringLiteral("CodigoFPago"))->SetAsInteger(FormaPagoSerie);
    else
        copiar("CodigoFPago");
    for (const char* c : {"CodigoAgente", "CodigoResponsableCuenta", "Nombre", "RazonSocial", "Direccion",
                          "CodigoPostal", "Poblacion", "Provincia", "Pais"})
        copiar(c);
    // The first delivery address is taken only when it is address 1.
    const QVariant menor =
        ValorDocumento(QStringLiteral("SELECT MIN(CodigoDireccion) FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = ?"),
                       {cliente, QStringLiteral("Envio")});
    // MIN gives an empty value when the customer has no delivery address, hence the double test.
    // With address 1 its name and address replace those copied just above from the customer, so
    // this step must stay after that copy.
    if (!menor.isValid() || menor.toString().trimmed().isEmpty())
        Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
    else if (menor.toString().trimmed().toInt() == 1)
        AplicarDireccionEnvio(menor.toString().trimmed());
    copiar(CampoPropio);
    // A customer without a carriage type takes the one from the general setting TipoPortesVenta.
    const QString portes = de("TipoPortes").toString().trimmed();
    Table1->FieldByName(QStringLiteral("TipoPortes"))
        ->SetAsString(portes.isEmpty() ? ParamGeneral("TipoPortesVenta") : portes);
    // Compares the customer's own type, not the general setting that may have replaced it: the
    // default carriage amount is taken only when the customer itself says "En Factura".
    if (portes == QLatin1String("En Factura"))
        Table1->FieldByName(QStringLiteral("ImportePortes"))
            ->SetAsFloat(fw::db::NumeroDeValor(de("ImportePortesPorDefecto")));
    copiar("Incoterms");
    copiar("Reexpedidor");
    // The carriage tax percentages depend on both the customer and the tax mode of the series.
    // Without the warehouse module these two fields keep their values.
    if (MDAlmacen) {
        Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))
            ->SetAsFloat(MDAlmacen->PorcentajeIVAPortes(cliente, ModalidadIVASerie));
        Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))
            ->SetAsFloat(MDAlmacen->PorcentajeRgoPortes(cliente, ModalidadIVASerie));
    }
    // A customer with no currency of its own buys in the company's base
    // currency (a new company's euro).
    const int moneda = TMDAlmacen::MonedaDocumentoSocio(static_cast<int>(fw::db::NumeroDeValor(de("CodigoMoneda"))));
    Table1->FieldByName(QStringLiteral("CodigoMoneda"))->SetAsInteger(moneda);
    // The rate is set together with the currency so that the two always belong to each other here.
    // A currency that is not in MONEDA gets 1.0, which leaves amounts unchanged when converted.
    const QVariant cambio = ValorDocumento(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {moneda});
    Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio.isValid() ? fw::db::NumeroDeValor(cambio) : 1.0);
}

void TfDocumentoVenta::RevisarDocumentoWord()
{
    Proteger([this] {
        if (ModuloDatos && !TModuloDatos::EsTablaVacia(Table1))
            ModuloDatos->CreacionRevisionDocumentoWord(Table1, Table2);
    });
}

// Removes the stored Word document of the current header. Its row is found by the table's original
// name, the value of the header's first field and the fixed object name, so the first field of
// Table1 has to be the document's key.
void TfDocumentoVenta::BorrarDocumentoWord()
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionDocumento();
        if (!c || !ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
            return;
        // Only the exact answer "SI" goes on to delete; "NO" is the value handed to the question,
        // and anything else ends here.
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea eliminar el documento adjunto definitivamente?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // The key the Word button keeps the document under.
        if (!c->Exec(QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?"),
                     {ModuloDatos->NombreTablaOriginal(Table1->TableName()), Table1->Fields().first()->AsString(),
                      QStringLiteral("DocumentoWord")})
                 .Ok())
            MensajeAviso(c->LastError().Text);
    });
}

// Adds a text to the remarks and leaves the header in edit, so the change is stored only with the
// next save. An empty text, a closed table or an empty one does nothing.
void TfDocumentoVenta::AnadirClaveObservaciones(const QString& Clave)
{
    if (Clave.isEmpty() || !Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([&] {
        if (!EditandoCabecera()) {
            try {
                Table1->Edit();
            } catch (const std::exception&) {
                return; // the header's edit check has told the user
            }
        }
        TField* memo = Table1->FieldByName(QStringLiteral("Observaciones"));
        const QString texto = memo->AsString();
        // Each addition starts on a line of its own. Remarks of "abc" plus "XYZ" become "abc", a
        // line break and "XYZ"; empty remarks, or ones that already end in a line break, get "XYZ"
        // with no extra break.
        memo->SetAsString(texto.isEmpty() || texto.endsWith(u'\n') ? texto + Clave
                                                                   : texto + QStringLiteral("\r\n") + Clave);
    });
}

void TfDocumentoVenta::CargarDireccionesEnvio()
{
    // Before the creation has opened the tables there is no list to fill.
    if (!fTablasAbiertas || !Table1->Active())
        return;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    // The table is opened the first time it is needed and stays open; later calls only move its
    // range.
    if (!Direccion->Active())
        Direccion->Open();
    // Both ends of the range are the same pair, so only this customer's rows of type "Envio" are
    // left. The combo has to be refilled afterwards, as its list still shows the previous range.
    Direccion->SetRange({cliente, QStringLiteral("Envio")}, {cliente, QStringLiteral("Envio")});
    EditCodigoDireccion->RefrescarLista();
    // Remembered for the DataChange handler, which skips the reload when the same customer's
    // header is read again in place.
    fClienteDirecciones = cliente;
}

// Copies a delivery address over the name and address of the header and leaves it in edit, without
// saving. It serves the combo, the search window and the customer's defaults.
void TfDocumentoVenta::AplicarDireccionEnvio(const QString& CodigoDireccion)
{
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QVariantList d = FilaDocumento(QStringLiteral("SELECT Nombre, RazonSocial, Direccion, CodigoPostal, "
                                                        "Poblacion, Provincia, Pais FROM DIRCCION WHERE "
                                                        "CodigoCliente = ? AND Tipo = ? AND CodigoDireccion = ?"),
                                         {cliente, QStringLiteral("Envio"), CodigoDireccion}, 7);
    // An empty or unknown address code changes nothing and does not even put the header in edit.
    if (d.isEmpty())
        return;
    // The combo can be used while the document is at rest, so the header is put in edit here. If
    // that is refused, the method stops before any field has been touched.
    if (!EditandoCabecera()) {
        try {
            Table1->Edit();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡El registro esta siendo utilizado por otro usuario!"));
            return;
        }
    }
    Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->SetAsString(CodigoDireccion);
    // The names below follow the order of the SELECT above, and i moves through the row in step
    // with them. A column added or moved in one place has to be added or moved in the other.
    int i = 0;
    for (const char* c : {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais"})
        Table1->FieldByName(QLatin1String(c))->SetAsString(d.at(i++).toString().trimmed());
}

// Returns true when Sender is one of the two controls handled here, even if the user then chooses
// nothing, and false to let the caller look for another search.
bool TfDocumentoVenta::BuscarClienteODireccion(QObject* Sender)
{
    if (Sender != EditCodigoCliente && Sender != EditCodigoDireccion)
        return false;
    Proteger([this, Sender] {
        // The header is put in edit before the search window opens, so a refusal comes before the
        // user has spent time choosing.
        if (!EditandoCabecera())
            Table1->Edit();
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        if (Sender == EditCodigoCliente) {
            const std::optional<QStringList> r =
                ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 0, QString(), QString());
            // No choice, or an empty one, keeps the current customer. Only the code is written
            // here; the customer's defaults are copied by ClienteDejado when the field is left.
            if (r && !r->isEmpty())
                Table1->FieldByName(QStringLiteral("CodigoCliente"))->SetAsString(r->first());
            return;
        }
        // The customer code is a number: the condition carries no text.
        const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(
            QStringLiteral("DIRCCION"), 0, QStringLiteral("(CodigoCliente = %1) AND (Tipo = 'Envio')").arg(cliente),
            QString());
        // The address code is the third value of the chosen row, so a shorter row is ignored
        // instead of being read past its end.
        if (r && r->size() >= 3)
            AplicarDireccionEnvio(r->at(2));
    });
    return true;
}

void TfDocumentoVenta::EditCodigoMonedaClick(QObject*)
{
    Proteger([this] {
        if (!EditandoCabecera())
            return;
        const QVariant cambio = ValorDocumento(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                               {Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()});
        // Brings the rate into line with the currency just chosen, with 1.0 for a currency that
        // has no row in MONEDA.
        Table1->FieldByName(QStringLiteral("Cambio"))
            ->SetAsFloat(cambio.isValid() ? fw::db::NumeroDeValor(cambio) : 1.0);
        // A document that already existed is saved at once, so its figures follow the new
        // currency. A new one in dsInsert waits for its own save, as it may still lack required
        // data.
        if (Table1->State() == TDataSetState::dsEdit)
            GrabarDatos(Table1);
    });
}

void TfDocumentoVenta::EditDescuentosExit(QObject*)
{
    // A document at rest being edited is stored at once, so the totals follow.
    if (Table1->State() != TDataSetState::dsEdit || ActiveControl() == pbCancelar)
        return;
    Proteger([this] { GrabarDatos(Table1); });
}

int TfDocumentoVenta::DecimalesDocumento() const
{
    // A closed table gives 0, which like a header without a currency ends in the base currency's
    // decimals.
    const int moneda = Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger() : 0;
    int decimales = TModuloDatos::DecimalesMonedaBase;
    // While a line's save holds its reads (the header shown again after
    // it, its totals), the currency is read once.
    if (fw::db::TDbConnection* c = ConexionDocumento(); c && moneda)
        decimales = fw::funciones::DecimalesMonedaVenta(
            fw::funciones::LectorRetenido(fw::funciones::LectorConexion(*c)), moneda);
    return decimales;
}

void TfDocumentoVenta::TitulosMoneda()
{
    const int moneda = Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger() : 0;
    // Set before the early return below, because two currencies may share an abbreviation, or both
    // lack one, and still differ in decimals.
    DecimalesImportesRejilla(DecimalesDocumento());
    QString abreviatura;
    if (fw::db::TDbConnection* c = ConexionDocumento(); c && moneda)
        fw::funciones::LectorRetenido(fw::funciones::LectorConexion(*c))(
            QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"), {moneda}, 1,
            [&](const QVariant* v) { abreviatura = v[0].toString().trimmed(); });
    // Recorded even when the titles need no change; otherwise the DataChange handler would not
    // recognise this currency on the next in-place reread.
    fMonedaTitulos = moneda;
    // With the same abbreviation and columns already present, the grid is not rebuilt.
    if (abreviatura == fAbreviaturaMoneda && !Rejilla->Columns().isEmpty())
        return;
    fAbreviaturaMoneda = abreviatura;
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas) {
        // The title is built from the field name and not from the present title, so abbreviations
        // do not pile up: "Precio (EUR)" becomes "Precio (USD)", and plain "Precio" when there is
        // none.
        if (c.FieldName == QLatin1String("Precio") || c.FieldName == QLatin1String("Importe"))
            c.Title = abreviatura.isEmpty() ? c.FieldName : c.FieldName + QStringLiteral(" (") + abreviatura + u')';
    }
    Rejilla->SetColumns(columnas);
}

void TfDocumentoVenta::CrearImportesVenta(std::initializer_list<const char*> Campos)
{
    // The fields start with the base currency's decimals because no document has been read yet.
    // They are also noted in fImportesCabecera, which is how the OnCalcFields wrapper finds them
    // to give them each document's own template.
    CrearImportesCabecera(Campos, fw::funciones::PlantillaImporteVenta(TModuloDatos::DecimalesMonedaBase));
    for (const char* campo : Campos)
        fImportesCabecera << Table1->FieldByName(QLatin1String(campo));
}

// ------------------------------------------------------------ components

void TfDocumentoVenta::CrearListasCabecera()
{
    // Builds a read-only table, its data source and a combo bound to the header field Campo. The
    // table and source are handed back through the reference parameters, so they end up in the
    // members passed in. Clave is the column matched with the header field and Texto the one
    // listed.
    const auto lista = [&](const char* Nombre, const char* Campo, TZRBTable*& Tabla, TZRBDataSource*& Fuente,
                           const char* Componente, const char* NombreTabla, const char* Clave, const char* Texto) {
        Tabla = new TZRBTable(this);
        Tabla->setObjectName(QLatin1String(Componente));
        Tabla->SetDatabaseName(QStringLiteral("ZRBPDX"));
        Tabla->SetTableName(QLatin1String(NombreTabla));
        Tabla->SetReadOnly(true);
        Fuente = new TZRBDataSource(this);
        Fuente->SetDataSet(Tabla);
        auto* l = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(AreaCliente()), Nombre, Campo);
        l->SetListSource(Fuente);
        l->SetKeyField(QLatin1String(Clave));
        l->SetListField(QLatin1String(Texto));
        l->setMinimumWidth(160);
        return l;
    };
    EditCodigoFPago =
        lista("EditCodigoFPago", "CodigoFPago", FPago, DataSourceFPago, "FPago", "FPAGO", "Codigo", "Descripcion");
    EditCodigoDireccion = lista("EditCodigoDireccion", "CodigoDireccionEnvio", Direccion, DataSourceDireccion,
                                "Direccion", "DIRCCION", "CodigoDireccion", "Direccion");
    // Choosing an address applies it to the header.
    connect(EditCodigoDireccion, &QComboBox::activated, this, [this](int Indice) {
        // Each item carries its address code as data. The code is copied before Proteger runs, so
        // the work does not depend on the combo's list staying the same.
        const QString codigo = EditCodigoDireccion->itemData(Indice).toString().trimmed();
        Proteger([this, codigo] { AplicarDireccionEnvio(codigo); });
    });
    // Entering the combo sets the range again for the customer the header has at that moment, so
    // the list offered is not that of an earlier one.
    fw::ui::AlEvento(EditCodigoDireccion, QEvent::FocusIn, [this] { Proteger([this] { CargarDireccionesEnvio(); }); });
}

// Must run before the methods that add controls to the footer, since they use PanelPie as parent.
// The row is returned so that a window can put its own widgets beside the pages, which take the
// spare width.
QHBoxLayout* TfDocumentoVenta::CrearPanelPie()
{
    PanelPie = new QWidget(AreaCliente());
    PanelPie->setObjectName(QStringLiteral("PanelPie"));
    auto* fila = new QHBoxLayout(PanelPie);
    fila->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(PanelPie);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    return fila;
}

// Adds a page and returns it with its grid: the grid to place controls in, and the page itself for
// a window that needs to recognise it later, as PageControl1Change does with TabSheetStocks.
std::pair<QWidget*, QGridLayout*> TfDocumentoVenta::PaginaPie(QTabWidget* Paginas, const char* Nombre,
                                                              const QString& Titulo)
{
    auto* p = new QWidget(Paginas);
    p->setObjectName(QLatin1String(Nombre));
    Paginas->addTab(p, Titulo);
    auto* g = new QGridLayout(p);
    g->setContentsMargins(4, 4, 4, 4);
    return {p, g};
}

// Places a title in row 0 and its bound edit in row 1 of the given column. The object name comes
// from the field, so "Cambio" gives "EditCambio".
fw::ui::TDBEdit* TfDocumentoVenta::CampoPie(QGridLayout* Pagina, int Columna, const QString& Titulo, const char* Campo,
                                            bool SoloLectura)
{
    auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), "", Campo);
    e->setObjectName(QStringLiteral("Edit") + QLatin1String(Campo));
    e->setMaximumWidth(110);
    // A read-only edit is passed over by the Tab key but can still be clicked, for instance to
    // select its text.
    if (SoloLectura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    Pagina->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
    Pagina->addWidget(e, 1, Columna);
    TitulosSobreCamposPie(Pagina);
    return e;
}

// Laid out like CampoPie, but the result is a plain label bound to no field: whoever asks for it
// has to write the figure into it.
QLabel* TfDocumentoVenta::FiguraPie(QGridLayout* Pagina, const char* Nombre, const QString& Titulo, int Columna)
{
    auto* p = new QLabel(PanelPie);
    p->setObjectName(QLatin1String(Nombre));
    p->setFrameShape(QFrame::Panel);
    Pagina->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
    Pagina->addWidget(p, 1, Columna);
    TitulosSobreCamposPie(Pagina);
    return p;
}

void TfDocumentoVenta::TitulosSobreCamposPie(QGridLayout* Pagina)
{
    // The footer is as tall as its tallest page (the remarks): the height a
    // page of titles over edits does not need goes below them, so each
    // title stays right above its edit.
    Pagina->setRowStretch(2, 1);
}

void TfDocumentoVenta::CrearMoneda(QGridLayout* Pagina)
{
    Moneda = new TZRBTable(this);
    Moneda->setObjectName(QStringLiteral("Moneda"));
    Moneda->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Moneda->SetTableName(QStringLiteral("MONEDA"));
    Moneda->SetReadOnly(true);
    DataSourceMoneda = new TZRBDataSource(this);
    DataSourceMoneda->SetDataSet(Moneda);
    EditCodigoMoneda = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(PanelPie), "EditCodigoMoneda", "CodigoMoneda");
    EditCodigoMoneda->SetListSource(DataSourceMoneda);
    EditCodigoMoneda->SetKeyField(QStringLiteral("Codigo"));
    EditCodigoMoneda->SetListField(QStringLiteral("Descripcion"));
    Pagina->addWidget(new QLabel(QStringLiteral("Moneda"), PanelPie), 0, 0);
    Pagina->addWidget(EditCodigoMoneda, 1, 0);
    // The activated signal comes only from a choice by the user, not from the combo showing
    // another document, so moving between documents does not reset the rate or save anything.
    connect(EditCodigoMoneda, &QComboBox::activated, this, [this] { EditCodigoMonedaClick(EditCodigoMoneda); });
    EditCambio = CampoPie(Pagina, 1, QStringLiteral("Cambio"), "Cambio");
}

void TfDocumentoVenta::CrearTipoPortes(QGridLayout* Pagina, int Columna)
{
    EditTipoPortes = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditTipoPortes", "TipoPortes");
    // AsignarDatosClienteVenta compares the customer's type with the literal "En Factura", so a
    // change to that text has to be made in both places.
    EditTipoPortes->SetItems({QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura"),
                              QStringLiteral("Reposición")});
    Pagina->addWidget(new QLabel(QStringLiteral("Tipo Portes"), PanelPie), 0, Columna);
    Pagina->addWidget(EditTipoPortes, 1, Columna);
}

void TfDocumentoVenta::CrearIncoterms(QGridLayout* Pagina, int Columna)
{
    EditIncoterms = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditIncoterms", "Incoterms");
    EditIncoterms->SetItems(
        {QStringLiteral("EXW (Ex works)"), QStringLiteral("FCA (Free carrier)"),
         QStringLiteral("FAS (Free alongside ship) Puerto"), QStringLiteral("FOB (Free on board) Puerto"),
         QStringLiteral("CFR (Cost and freight) Puerto"), QStringLiteral("CIF (Cost, insurance and freight) Puerto"),
         QStringLiteral("CPT (Carriage paid to)"), QStringLiteral("CIP (Carriage and Insurance paid to)"),
         QStringLiteral("DDP (Delivered duty paid) Puerto"), QStringLiteral("DAP (Delivery at Place)"),
         QStringLiteral("DAT (Delivered At Terminal)")});
    Pagina->addWidget(new QLabel(QStringLiteral("Incoterms"), PanelPie), 0, Columna);
    Pagina->addWidget(EditIncoterms, 1, Columna);
}

// Every call adds another grid at the end of the client area's layout, which takes ownership of
// it.
QGridLayout* TfDocumentoVenta::NuevaRejillaCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    return rejilla;
}

// Each pair takes two rows, the label in Fila and the control in Fila + 1, so the next pair in the
// same column starts at Fila + 2. As buddy of the label, the control gets the focus from a
// shortcut letter in the text.
QLabel* TfDocumentoVenta::EtiquetaSobre(QGridLayout* Rejilla, const QString& Texto, QWidget* Control, int Fila,
                                        int Columna)
{
    auto* l = new QLabel(Texto, AreaCliente());
    l->setBuddy(Control);
    Rejilla->addWidget(l, Fila, Columna);
    Rejilla->addWidget(Control, Fila + 1, Columna);
    return l;
}

// ------------------------------------------------------------ line columns

fw::ui::TColumn TfDocumentoVenta::ColumnaLinea(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura)
{
    return fw::ui::Columna(Campo, Titulo, Ancho, SoloLectura);
}

// The fields whose changes AnotarCambioLinea may be asked to note. The list is built once and
// returned by reference, so it can be kept and used without copying.
const QStringList& TfDocumentoVenta::CamposPrecioLinea()
{
    static const QStringList campos = {QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad"),
                                       QStringLiteral("Precio"),         QStringLiteral("Dto1"),
                                       QStringLiteral("Dto2"),           QStringLiteral("Dto3")};
    return campos;
}

// Keeps track of whether the line's amount is the user's own. Typing Importe raises
// fImporteLineaTecleado; changing Cantidad, Precio or a discount afterwards lowers it, because the
// typed amount no longer matches its parts. The last change decides.
void TfDocumentoVenta::AnotarCambioLinea(const TField& Campo, const QStringList& CamposPrecio)
{
    const QString& nombre = Campo.FieldName();
    if (nombre.compare(QLatin1String("Importe"), Qt::CaseInsensitive) == 0) {
        // An amount written by PonerImporteLinea arrives here too and must not pass for one typed
        // by the user.
        if (!fPoniendoImporteLinea)
            fImporteLineaTecleado = true;
    } else {
        // What the amount is worked out from, changed after it.
        for (const char* c : {"Cantidad", "Precio", "Dto1", "Dto2", "Dto3"})
            if (nombre.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
                fImporteLineaTecleado = false;
    }
    // Separate from the test above: the fields in CamposPrecio are noted as modified whether or
    // not they affect the typed amount, as with CodigoArticulo.
    if (CamposPrecio.contains(nombre, Qt::CaseInsensitive))
        CamposModificados << nombre;
}

// Calculated amounts have to be written through this method. Setting the field directly would mark
// the amount as typed by the user. The guard object lowers the flag even if the assignment throws.
void TfDocumentoVenta::PonerImporteLinea(double Importe)
{
    fPoniendoImporteLinea = true;
    struct TFin {
        bool& Poniendo;
        ~TFin() { Poniendo = false; }
    } fin{fPoniendoImporteLinea};
    Table2->FieldByName(QStringLiteral("Importe"))->SetAsFloat(Importe);
}

// ------------------------------------------------------------ currency and quantity

bool TfDocumentoVenta::ComprobarMonedaDocumento(const QString& Documento, bool EnLinea)
{
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    if (TMDAlmacen::ComprobarMonedaImporteLinea(moneda, Documento, EnLinea))
        return true;
    // Only the header check sends the user to the currency; during a line the focus stays where it
    // is. The combo is tested because a window that has not called CrearMoneda has none.
    if (!EnLinea && EditCodigoMoneda)
        DevolverFoco(EditCodigoMoneda);
    return false;
}

bool TfDocumentoVenta::ComprobarCantidadLinea() const
{
    // A quantity its column cannot keep exactly would be refused by one
    // engine and kept rounded by the other.
    const fw::dataset::TField* cantidad = Table2->FieldByName(QStringLiteral("Cantidad"));
    // The test is made on the field itself, so its own limits apply, and the message names that
    // same field.
    if (fw::dataset::CabeEnCampo(*cantidad, cantidad->AsFloat()))
        return true;
    MensajeAviso(fw::dataset::TextoNumeroDemasiadoGrande(*cantidad));
    return false;
}

// ------------------------------------------------------------ lines after the header, risk

void TfDocumentoVenta::RegrabarLineasDocumento(int Numero, const std::function<void()>& AlFallar)
{
    // The line numbers are gathered first and the lines posted afterwards, since each search and
    // post moves the cursor that the walk relies on.
    QList<int> lineas;
    Table2->Refresh();
    Table2->RecorrerFilas([&] {
        const int l = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
        // Returning false ends the walk at the first line above 8999, so that line and the ones
        // after it are not posted again.
        if (l > 8999)
            return false;
        lineas << l;
        return true;
    });
    for (int l : lineas) {
        try {
            // Each round starts with no edit pending. A line that cannot be found any more, or
            // that does not go into edit, is skipped and the rest go on.
            Table2->Cancel();
            if (!Table2->FindKey({Numero, l}))
                continue;
            Table2->Edit();
            if (Table2->State() != TDataSetState::dsEdit)
                continue;
            // Emptied so that this post does not carry over fields noted as changed in an earlier
            // line.
            CamposModificados.clear();
            Table2->Post();
        } catch (const std::exception&) {
            // One failing line does not stop the others. Its edit is cancelled and AlFallar is
            // called, once for each line that fails, so a message shown there can appear several
            // times.
            fw::dataset::FalloTolerado("a line posted again after its header failed");
            fw::dataset::MejorEsfuerzo("the failed line's edit cancelled", [this] { Table2->Cancel(); });
            if (AlFallar)
                AlFallar();
        }
    }
    // Shows the lines as they were finally stored, after all the posts and any that failed.
    Table2->Refresh();
}

// Only warns: it returns nothing and does not hold back the line's save. It has to run while the
// line is still in edit or insert, because it compares the new amount with the one stored before.
void TfDocumentoVenta::ComprobarRiesgoLinea()
{
    if (!ModuloDatos)
        return;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    double limite = TMDFacturacion::Parametro(QStringLiteral("LimiteRiesgoPorDefecto")).toDouble();
    const double propio = fw::db::NumeroDeValor(
        ValorDocumento(QStringLiteral("SELECT LimiteRiesgo FROM CLIENTE WHERE Codigo = ?"), {cliente}));
    // A limit of 0 in the customer means that it has none of its own, and the general one is used.
    if (propio != 0)
        limite = propio;
    // A negative limit switches this check off. A limit of 0 taken from the general setting does
    // not: any positive risk then goes over it.
    if (limite >= 0) {
        // Both amounts in the company's currency, at the document's rate (a
        // new line had nothing before).
        const double cambio = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
        // Adds both percentages to the same base. An amount of 100 with 21 and 5.2 gives 100 * (1
        // + 0.21 + 0.052) = 126.2.
        const auto bruto = [](double Importe, double Iva, double Rgo) { return Importe * (1 + Iva / 100 + Rgo / 100); };
        const double nuevo = bruto(Table2->FieldByName(QStringLiteral("Importe"))->AsFloat(),
                                   Table2->FieldByName(QStringLiteral("PorcentajeIVA"))->AsFloat(),
                                   Table2->FieldByName(QStringLiteral("PorcentajeRgo"))->AsFloat());
        double anterior = 0;
        // For an existing line the stored amount is taken off, so that it is not counted twice. At
        // a rate of 1, a risk of 1000 and a line going from 121 to 242 give 1000 + 242 - 121 =
        // 1121. A new line leaves anterior at 0.
        if (Table2->State() == TDataSetState::dsEdit && DatosAnteriores2.isValid()) {
            const auto previo = [&](const char* Campo) {
                return TModuloDatos::ValorAnteriorCampo(QLatin1String(Campo), DatosAnteriores2).toDouble();
            };
            anterior = bruto(previo("Importe"), previo("PorcentajeIVA"), previo("PorcentajeRgo"));
        }
        const double riesgo = TMDFacturacion::RiesgoEnCurso(cliente)
                              + ModuloDatos->ValorAlCambio(nuevo, cambio, QString())
                              - ModuloDatos->ValorAlCambio(anterior, cambio, QString());
        // Reaching the limit exactly gives no warning; only going over it does.
        if (riesgo > limite)
            MensajeAviso(textosDocumentoVenta::kRiesgoSuperado);
    }
    // Independent of the limit: unpaid collections are reported even when the check above is
    // switched off, so one line can bring up both messages.
    if (TMDFacturacion::TieneCobrosImpagados(cliente))
        MensajeAviso(textosDocumentoVenta::kEfectosImpagados);
}
