// The review of a purchase invoice's calculated due dates (PAGO).
#include "purchasing/TfCCOMVENC.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"

#include <QToolButton>
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/EfectosFacturaCompra.h"
#include "purchasing/TMDCompras.h"

using fw::dataset::TDataSetState;

namespace tfCCOMVENC {

// Shows one invoice's instalments in an editable grid. The constructor only lays out the grid. The
// caller sets the three invoice properties and then calls FiltrarPagos, which opens Table1 in the
// accounting company's database and narrows it to the year and document number found in FACTURAC.
// New rows and row checks are handed to efectosFacturaCompra, which works directly on Table1.
const QStringList kSituaciones = TMDCompras::SituacionesSinGestionar(false);

fw::ui::TColumn ColumnaVencimiento(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

} // namespace tfCCOMVENC

using namespace tfCCOMVENC;

TfCCOMVENC::TfCCOMVENC(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fCCOMVENC"), Titulo(), QStringLiteral("PAGO"), Parent)
{
    SeleccionarColumnaCero = true;
    fw::ui::TColumn situacion = ColumnaVencimiento("Situacion", QStringLiteral("Situación"), 120);
    situacion.PickList = kSituaciones;
    // The order matters: EsColumnaClave goes by position, so the number, the date and the amount
    // must stay the first three columns.
    DBGrid1->SetColumns({ColumnaVencimiento("NumeroOrden", QStringLiteral("Nº Orden"), 60),
                         ColumnaVencimiento("FechaVencimiento", QStringLiteral("Vencimiento"), 90),
                         ColumnaVencimiento("Importe", QStringLiteral("Importe"), 90), situacion,
                         ColumnaVencimiento("CodigoEntidad", QStringLiteral("Entidad"), 50),
                         ColumnaVencimiento("CodigoSucursal", QStringLiteral("Sucursal"), 50),
                         ColumnaVencimiento("DigitosControl", QStringLiteral("DC"), 30),
                         ColumnaVencimiento("NumeroCuenta", QStringLiteral("N.Cuenta"), 90),
                         ColumnaVencimiento("CodigoSWIFT", QStringLiteral("SWIFT"), 90),
                         ColumnaVencimiento("CodigoIBAN", QStringLiteral("IBAN"), 200)});
    SetCampoClave(QStringLiteral("NumeroOrden"));
    resize(900, 360);
    FormCreate();
}

void TfCCOMVENC::FiltrarPagos()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    // Another accounting company's instalments are in its own database.
    if (!c || !efectosFacturaCompra::AbrirEnEmpresaContable(Table1, EmpresaContable))
        return;
    // Cleared before the query, so an invoice that is not in FACTURAC filters on 0 and 0 instead
    // of keeping the previous invoice's instalments in view.
    fEjercicio = 0;
    fNumeroEfecto = 0;
    c->ReadRows(QStringLiteral("SELECT Ejercicio, NumeroDocumento FROM FACTURAC WHERE CodigoProveedor = ? "
                               "AND NumeroFactura = ?"),
                {static_cast<int>(compras::Numero(CodigoProveedor)), NumeroFactura}, 2, [&](const QVariant* v) {
                    fEjercicio = static_cast<int>(compras::Numero(v[0]));
                    fNumeroEfecto = static_cast<int>(compras::Numero(v[1]));
                });
    // Equal bounds leave just one invoice: year 2024 and number 15 give the range {2024, 15} to
    // {2024, 15}.
    Table1->SetRange({fEjercicio, fNumeroEfecto}, {fEjercicio, fNumeroEfecto});
}

bool TfCCOMVENC::EsColumnaClave(int Columna) const
{
    return Columna >= 0 && Columna < 3;
}

void TfCCOMVENC::CompletarNuevoRegistro()
{
    efectosFacturaCompra::CompletarNuevoEfecto(*Table1, static_cast<int>(compras::Numero(CodigoProveedor)),
                                               NumeroFactura, false);
}

bool TfCCOMVENC::ValidarDatos(int Columna)
{
    const TDataSetState estado = Table1->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return true;
    // A row without a number, or a move to the cancel button, passes unchecked; otherwise the user
    // could not leave a row just begun.
    if (Table1->FieldByName(QStringLiteral("NumeroOrden"))->IsNull() || ActiveControl() == pbCancelar)
        return true;
    // With the default Columna of -1 no single column was left, and the check receives an empty
    // field name.
    const fw::dataset::TField* dejado = Columna >= 0 ? DBGrid1->CampoDeColumna(Columna) : nullptr;
    return efectosFacturaCompra::ValidarEfecto(*Table1, dejado ? dejado->FieldName() : QString(), false);
}
