// The supplier-article agreement master: its fields, the range grid
// and the checks of supplier, article and purchase account.
#include "purchasing/TfCCOMEPRA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfPRODEOPA.h"
#include "warehouse/TMDAlmacen.h"

namespace tfCcomEpra {

// Builds the form for what was agreed with a supplier about an article, with a grid of price
// ranges below the main record, and checks what is typed. The constructor declares fields and grid
// columns to the base class, using this helper for the columns, and closes with TerminarCreacion.
// ValidarCampo then checks the supplier, the article and the purchase account against the
// database, and may replace the typed article code with the article's own.
fw::ui::TColumn ColumnaRango(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

} // namespace tfCcomEpra

using namespace tfCcomEpra;

// Nothing is built here: each function makes a new form without a parent when it is called, and
// the caller receives it. The names must match the class names by which other windows ask for the
// forms.
void RegistrarEspecificacionesProveedor()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMEPRA"), [] { return new TfCCOMEPRA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODEOPA"), [] { return new TfPRODEOPA(); });
}

TfCCOMEPRA::TfCCOMEPRA(QWidget* Parent)
    : TfEspecificacionProveedor(QStringLiteral("fCCOMEPRA"), Titulo(), QStringLiteral("PROVARTI"),
                                QStringLiteral("PROVARTR"),
                                {QStringLiteral("CodigoProveedor"), QStringLiteral("CodigoArticulo")},
                                QStringLiteral("PrecioCompra"), true, Parent)
{
    // The two key edits match the key fields given to the base class above. Most other edits are
    // not kept in members, as they are reached through their field.
    EditCodigoProveedor = AgregarClave("EditCodigoProveedor", "CodigoProveedor", QStringLiteral("Proveedor"), 90);
    EditCodigoArticulo = AgregarClave("EditCodigoArticulo", "CodigoArticulo", QStringLiteral("Artículo"), 200);
    AgregarCampo("EditCodigoAlternativo", "CodigoAlternativo", QStringLiteral("Código del Proveedor"), 200);
    AgregarCampo("EditDescripcion", "Descripcion", QStringLiteral("Descripción"));
    AgregarCampo("EditDescripcionAmpliada", "DescripcionAmpliada", QStringLiteral("Descripción Ampliada"));
    AgregarCampo("EditPrecioCompra", "PrecioCompra", QStringLiteral("Precio Compra"), 110);
    AgregarCampo("EditDtoLinea1", "DtoLinea1", QStringLiteral("%-Dto 1"), 70);
    AgregarCampo("EditDtoLinea2", "DtoLinea2", QStringLiteral("%-Dto 2"), 70);
    AgregarCampo("EditDtoLinea3", "DtoLinea3", QStringLiteral("%-Dto 3"), 70);
    EditCuentaCompras = AgregarCampo("EditCuentaCompras", "CuentaCompras", QStringLiteral("Cuenta Compras"), 110);
    AgregarCampo("EditNumeroPlano", "NumeroPlano", QStringLiteral("Nº Plano"), 200);
    RejillaRango->SetColumns({ColumnaRango("DesdeFecha", QStringLiteral("Desde Fecha"), 80),
                              ColumnaRango("HastaFecha", QStringLiteral("Hasta Fecha"), 80),
                              ColumnaRango("DesdeCantidad", QStringLiteral("Desde Cantidad"), 90),
                              ColumnaRango("HastaCantidad", QStringLiteral("Hasta Cantidad"), 90),
                              ColumnaRango("PrecioCompra", QStringLiteral("Precio Compra"), 90),
                              ColumnaRango("DtoLinea1", QStringLiteral("%-Dto 1"), 60),
                              ColumnaRango("DtoLinea2", QStringLiteral("%-Dto 2"), 60),
                              ColumnaRango("DtoLinea3", QStringLiteral("%-Dto 3"), 60),
                              ColumnaRango("Observaciones", QStringLiteral("Observaciones"), 200)});
    resize(820, 520);
    // Must follow the fields and the grid columns, which it takes as complete.
    TerminarCreacion();
}

TfCCOMEPRA::~TfCCOMEPRA() = default;

// An empty Campo checks the three fields in turn, as for a whole record; a name checks that field
// alone. The first failure shows its notice and ends the check.
bool TfCCOMEPRA::ValidarCampo(const QString& Campo)
{
    // Leaving an edit to press cancel must not be held back by a wrong value that is about to be
    // discarded.
    if (!EditandoEspecificacion() || ActiveControl() == pbCancelar)
        return true;
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    auto es = [&](const char* Nombre) {
        return Campo.isEmpty() || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    // Without a connection this check is skipped, not failed, and the same holds for the account
    // and, without the warehouse module, for the article.
    if (es("CodigoProveedor") && c
        && !compras::Primero(*c, QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"),
                             {Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()})
                .isValid()) {
        MensajeAviso(QStringLiteral("¡No existe el Proveedor!"));
        return false;
    }
    if (es("CodigoArticulo") && MDAlmacen) {
        TField* articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"));
        QString propio;
        if (!MDAlmacen->ExisteCodigoArticulo(articulo->AsString().trimmed(), propio) || propio.isEmpty()) {
            MensajeAviso(QStringLiteral("¡No existe el Artículo!"));
            return false;
        }
        // If ALT-7 is another code of article A100, the field becomes A100. Comparing with the
        // untrimmed text also removes stray blanks, and an equal code is not written again.
        if (propio != articulo->AsString())
            articulo->SetAsString(propio);
    }
    // A blank account is accepted. Otherwise its length alone is compared: with DigitosCuentas at
    // 8, 60000001 passes and 6000001 does not. Without a settings row the expected length is 0, so
    // a typed account is refused.
    const QString cuenta = Table1->FieldByName(QStringLiteral("CuentaCompras"))->AsString().trimmed();
    if (es("CuentaCompras") && !cuenta.isEmpty() && c
        && cuenta.size()
               != compras::Primero(
                      *c, QStringLiteral("SELECT DigitosCuentas FROM PARACONT ORDER BY IdRegistro LIMIT 1"), {})
                      .toInt()) {
        MensajeAviso(QStringLiteral("El número de dígitos de la Cuenta de Compras es incorrecto"));
        return false;
    }
    return true;
}
