// The non-conformity reports of an inspection: what an inspection rejected
// (defective, retained, recoverable pieces) becomes one NOCONFM report per
// kind, so that quality follows each until it is resolved.
#include "production/TMDProduccion.h"

#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

namespace tmdProduccionNoConformidad {

// Another user taking the report number between the reading and the
// insert is met by reading it again, a bounded number of times.
constexpr int kIntentosNumeroNC = 10;

QString ParteNC(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// A code read as a whole number; 0 when it is none.
int EnteroNC(const QVariant& Valor)
{
    bool ok = false;
    const int n = Valor.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The component an operation "OF:" order "/" sequence makes; empty when
// there is no such operation.
QString ComponenteOperacion(fw::db::TDbConnection& C, const QString& Referencia, bool& Correcta)
{
    QString componente;
    Correcta = C.ReadRows(QStringLiteral("SELECT CodigoComponente FROM OORDEN WHERE NumeroOrden = ? "
                                         "AND NumeroSecuencia = ?"),
                          {ParteNC("OF", Referencia).toInt(), ParteNC("SEC", Referencia).toInt()}, 1,
                          [&](const QVariant* v) { componente = v[0].toString().trimmed(); });
    return componente;
}

// What every report of one inspection shares.
struct TOrigenNC {
    QString Origen;
    QString CodigoArticulo;
    int CodigoCuenta = 0;
};

// The origin, article and account of the inspected document: a work-order
// operation gives its component and the order's customer; anything else is
// a receipt ("register/line", line 1 without one), giving its supplier and
// its article, or the component of the operation the receipt was made for.
bool OrigenInspeccion(fw::db::TDbConnection& C, const QString& Documento, TOrigenNC& O)
{
    bool correcta = true;
    if (EsReferenciaOF(Documento)) {
        O.Origen = QStringLiteral("Op.Interna");
        O.CodigoArticulo = ComponenteOperacion(C, Documento, correcta);
        QVariant cliente;
        correcta = correcta
                   && C.ReadRows(QStringLiteral("SELECT CodigoCliente FROM ORDEN WHERE Numero = ?"),
                                 {ParteNC("OF", Documento).toInt()}, 1, [&](const QVariant* v) { cliente = v[0]; });
        O.CodigoCuenta = EnteroNC(cliente);
        return correcta;
    }
    O.Origen = QStringLiteral("Proveedor");
    const int registro = ParteNC("Doc", Documento).toInt();
    QString linea = ParteNC("Lin", Documento);
    if (linea.isEmpty())
        linea = QStringLiteral("1");
    QVariant proveedor;
    QString articulo;
    correcta =
        C.ReadRows(QStringLiteral("SELECT CodigoProveedor FROM ENTRADA WHERE NumeroRegistro = ?"), {registro}, 1,
                   [&](const QVariant* v) { proveedor = v[0]; })
        && C.ReadRows(QStringLiteral("SELECT CodigoArticulo FROM LENTRADA WHERE NumeroRegistro = ? "
                                     "AND Linea = ?"),
                      {registro, linea.toInt()}, 1, [&](const QVariant* v) { articulo = v[0].toString().trimmed(); });
    O.CodigoCuenta = EnteroNC(proveedor);
    O.CodigoArticulo = EsReferenciaOF(articulo) ? ComponenteOperacion(C, articulo, correcta) : articulo;
    return correcta;
}

// One report of a kind; false, with nothing written, when it cannot be.
bool GrabarInformeNoConformidad(fw::db::TDbConnection& C, const QString& Referencia, const QString& Documento,
                                const QDateTime& Hoy, const QString& TipoNC, double Cantidad)
{
    TOrigenNC o;
    if (!OrigenInspeccion(C, Documento, o))
        return false;
    for (int intento = 0; intento < kIntentosNumeroNC; ++intento) {
        fw::db::TDbError error;
        const QVariant maximo = C.Scalar(QStringLiteral("SELECT MAX(NumeroInforme) FROM NOCONFM"), {}, &error);
        if (error.IsError())
            return false;
        const int numero = static_cast<int>(fw::db::NumeroDeValor(maximo)) + 1;
        const fw::db::TDbResult r =
            C.Exec(QStringLiteral("INSERT INTO NOCONFM (NumeroInforme, Fecha, Cantidad, Origen, NumeroDocumento, "
                                  "TipoNC, Situacion, CodigoArticulo, CodigoCuenta) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {numero, Hoy, Cantidad, o.Origen, Referencia, TipoNC, QStringLiteral("No Resuelto"),
                    o.CodigoArticulo, o.CodigoCuenta});
        if (r.Ok())
            return true;
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            return false;
    }
    return false;
}

} // namespace tmdProduccionNoConformidad

using namespace tmdProduccionNoConformidad;

bool TMDProduccion::GenerarInformeNoConformidad(const QString& NumeroDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !EsReferenciaII(NumeroDocumento))
        return true;
    bool existe = false;
    QString documento;
    double cantidades[3] = {0, 0, 0};
    // A report that cannot be read is a failure; one that does not exist
    // has nothing to give.
    if (!c->ReadRows(QStringLiteral("SELECT NumeroDocumento, CantidadDefectuosas, CantidadRetenida, "
                                    "CantidadRecuperable FROM INSPECC WHERE NumeroInforme = ?"),
                     {ParteNC("II", NumeroDocumento).toInt()}, 4, [&](const QVariant* v) {
                         existe = true;
                         documento = v[0].toString().trimmed();
                         for (int i = 0; i < 3; ++i)
                             cantidades[i] = fw::db::NumeroDeValor(v[i + 1]);
                     }))
        return false;
    if (!existe)
        return true;
    const QString tipos[3] = {QStringLiteral("Inutilidad"), QStringLiteral("Retenida"), QStringLiteral("Recuperable")};
    const QDateTime hoy = Hoy();
    bool correcto = true;
    for (int i = 0; i < 3; ++i) {
        if (cantidades[i] == 0)
            continue;
        if (!GrabarInformeNoConformidad(*c, NumeroDocumento.trimmed(), documento, hoy, tipos[i], cantidades[i])) {
            MensajeAviso(QStringLiteral("¡No ha sido posible grabar el Informe de No Conformidad!"));
            correcto = false;
        }
    }
    return correcto;
}
