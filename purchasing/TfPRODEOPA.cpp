// The supplier-operation agreement master: its fields, the range grid,
// the checks of supplier, article, routing and operation, and the price it
// gives to the routing operation subcontracted to the same supplier.
#include "purchasing/TfPRODEOPA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QToolButton>

namespace tfProdEopa {

// Builds one grid column from a field name, a heading and a width. Campo is decoded as Latin-1, so
// field names must stay plain; headings arrive as QString and may carry accents.
fw::ui::TColumn ColumnaRangoOperacion(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

} // namespace tfProdEopa

using namespace tfProdEopa;

// The base class receives the agreement table, the range table, the four key fields and the price
// field. The same four keys are then given edits through AgregarClave, in the same order, so a
// change to the key has to be made in both places.
TfPRODEOPA::TfPRODEOPA(QWidget* Parent)
    : TfEspecificacionProveedor(QStringLiteral("fPRODEOPA"), Titulo(), QStringLiteral("PROVOPE"),
                                QStringLiteral("PROVOPER"),
                                {QStringLiteral("CodigoProveedor"), QStringLiteral("CodigoArticulo"),
                                 QStringLiteral("CodigoRuta"), QStringLiteral("NumeroOperacion")},
                                QStringLiteral("Precio"), false, Parent)
{
    TextoImposibleModificar =
        QStringLiteral("¡ Imposible modificar el registro. Es posible que esté siendo modificado por otro usuario. !");
    // The fields are checked as their edits are left, not before a post.
    ValidarAlGrabar = false;
    BloquearAntesDeRango = true;
    // The edits of the four key fields are kept in members; those of the descriptive fields
    // further down are created without keeping a pointer here.
    EditCodigoProveedor = AgregarClave("EditCodigoProveedor", "CodigoProveedor", QStringLiteral("Proveedor"), 90);
    EditCodigoArticulo = AgregarClave("EditCodigoArticulo", "CodigoArticulo", QStringLiteral("Artículo"), 200);
    EditCodigoRuta = AgregarClave("EditCodigoRuta", "CodigoRuta", QStringLiteral("Ruta"), 100);
    EditNumeroOperacion = AgregarClave("EditNumeroOperacion", "NumeroOperacion", QStringLiteral("Operación"), 70);
    AgregarCampo("EditDescripcion", "Descripcion", QStringLiteral("Descripción"));
    AgregarCampo("EditDescripcionAmpliada", "DescripcionAmpliada", QStringLiteral("Descripción Ampliada"));
    AgregarCampo("EditPrecio", "Precio", QStringLiteral("Precio"), 110);
    AgregarCampo("EditUnidadMedida", "UnidadMedida", QStringLiteral("Unidad"), 90);
    AgregarCampo("EditTiempoPreparacionPrev", "TiempoPreparacionPrev", QStringLiteral("T.Preparación"), 90);
    AgregarCampo("EditTiempoEjecucionPrev", "TiempoEjecucionPrev", QStringLiteral("T.Ejecución"), 90);
    // Each range line is bounded by dates and by quantities, and carries its own price and times
    // next to those of the agreement itself.
    RejillaRango->SetColumns({ColumnaRangoOperacion("DesdeFecha", QStringLiteral("Desde Fecha"), 80),
                              ColumnaRangoOperacion("HastaFecha", QStringLiteral("Hasta Fecha"), 80),
                              ColumnaRangoOperacion("DesdeCantidad", QStringLiteral("Desde Cantidad"), 90),
                              ColumnaRangoOperacion("HastaCantidad", QStringLiteral("Hasta Cantidad"), 90),
                              ColumnaRangoOperacion("Precio", QStringLiteral("Precio"), 90),
                              ColumnaRangoOperacion("TiempoPreparacionPrev", QStringLiteral("T.Preparación"), 90),
                              ColumnaRangoOperacion("TiempoEjecucionPrev", QStringLiteral("T.Ejecución"), 90)});
    resize(860, 520);
    TerminarCreacion();
}

TfPRODEOPA::~TfPRODEOPA() = default;

// Returns false, after a message, at the first check that fails. An empty Campo runs all four
// checks; a name other than the four key fields matches none and passes. The order matters: the
// route lookup needs the article, and the operation lookup needs both.
bool TfPRODEOPA::ValidarCampo(const QString& Campo)
{
    // With the focus on pbCancelar the value passes, so a wrong code does not hold back a user who
    // is cancelling.
    if (!EditandoEspecificacion() || ActiveControl() == pbCancelar)
        return true;
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    // Without a connection nothing can be looked up, so the value is accepted.
    if (!c)
        return true;
    auto es = [&](const char* Nombre) {
        return Campo.isEmpty() || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    // Reads the field afresh at each call, so later checks see a code rewritten by an earlier one.
    auto valor = [&](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre))->AsString().trimmed(); };
    if (es("CodigoProveedor")
        && !compras::Primero(*c, QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"),
                             {Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()})
                .isValid()) {
        MensajeAviso(QStringLiteral("No existe el Proveedor"));
        return false;
    }
    if (es("CodigoArticulo") && MDAlmacen) {
        // ExisteCodigoArticulo fills propio with the article code to be stored. Both a true result
        // and a non-empty propio are required.
        QString propio;
        if (!MDAlmacen->ExisteCodigoArticulo(valor("CodigoArticulo"), propio) || propio.isEmpty()) {
            MensajeAviso(QStringLiteral("No existe el Artículo"));
            return false;
        }
        // The field is written only when the code differs from what was typed, and before the
        // route and operation lookups, which then search with the stored code.
        if (propio != valor("CodigoArticulo"))
            Table1->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(propio);
    }
    // A blank route is accepted here, but the operation check still searches with it as it stands.
    if (es("CodigoRuta") && !valor("CodigoRuta").isEmpty()
        && !compras::Primero(*c,
                             QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                             {valor("CodigoArticulo"), valor("CodigoRuta")})
                .isValid()) {
        MensajeAviso(QStringLiteral("No existe la Ruta para este Artículo"));
        return false;
    }
    // An operation number counts only within its article and route: 10 on route A does not make 10
    // valid on route B.
    if (es("NumeroOperacion")
        && !compras::Primero(*c,
                             QStringLiteral("SELECT NumeroOperacion FROM OPERCION WHERE CodigoArticulo = ? AND "
                                            "CodigoRuta = ? AND NumeroOperacion = ?"),
                             {valor("CodigoArticulo"), valor("CodigoRuta"),
                              Table1->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger()})
                .isValid()) {
        MensajeAviso(QStringLiteral("No existe la Operación"));
        return false;
    }
    return true;
}

// Works from the current row of Table1, which must still be the agreement just saved.
void TfPRODEOPA::TrasGrabarEspecificacion()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    const QString articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    const QString ruta = Table1->FieldByName(QStringLiteral("CodigoRuta"))->AsString();
    const int operacion = Table1->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    QString proceso;
    double factor = 0;
    // Tells a missing operation from one with a blank CodigoProceso, which would otherwise equal a
    // blank supplier code.
    bool hallada = false;
    c->ReadRows(QStringLiteral("SELECT CodigoProceso, FactorConversionCompra FROM OPERCION WHERE CodigoArticulo = ? "
                               "AND CodigoRuta = ? AND NumeroOperacion = ?"),
                {articulo, ruta, operacion}, 2, [&](const QVariant* v) {
                    hallada = true;
                    // Compared below with the supplier code as text, so both sides are trimmed:
                    // "430 " matches "430", but "0430" does not.
                    proceso = v[0].toString().trimmed();
                    factor = compras::Numero(v[1]);
                });
    // Only an operation subcontracted to this supplier takes its price.
    if (!hallada || proceso != Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsString().trimmed())
        return;
    // This is the price of the agreement itself; the range lines play no part. It is multiplied by
    // the operation's purchase conversion factor, and a factor of 0 means no conversion: 2.5 with
    // factor 12 stores 30, with factor 0 it stores 2.5.
    const double precio = Table1->FieldByName(QStringLiteral("Precio"))->AsFloat();
    if (!c->Exec(QStringLiteral("UPDATE OPERCION SET Precio = ? WHERE CodigoArticulo = ? AND CodigoRuta = ? AND "
                                "NumeroOperacion = ?"),
                 {factor != 0 ? precio * factor : precio, articulo, ruta, operacion})
             .Ok())
        fw::dataset::FalloTolerado("the routing operation keeps its price; the agreement stays saved");
}
