// The inspection reports of a document: one INSPECC header per control
// range that the document's article or operation names, so that quality
// finds what it has to check. A report is known by its document text (a
// receipt "register/line" or the register alone, "OF:" order "/" sequence,
// "PP:" order "/" line) in NumeroDocumento.
#include "production/TMDProduccion.h"

#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QStringList>

namespace tmdProduccionInspeccion {

// Another user taking the report number between the reading and the
// insert is met by reading it again, a bounded number of times.
constexpr int kIntentosNumeroInforme = 10;

double NumeroInspeccion(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

// The range codes of a memo, one a line, blanks dropped.
QStringList CodigosGama(const QString& Memo)
{
    QStringList r;
    for (const QString& l : Memo.split(QLatin1Char('\n'))) {
        const QString codigo = l.trimmed();
        if (!codigo.isEmpty())
            r << codigo;
    }
    return r;
}

QString ParteDe(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// What one report takes from its document.
struct TDatosInforme {
    QDateTime Fecha;
    double Cantidad = 0;
    QVariant CodigoCuenta; // null: not set
    QString CodigoArticulo;
    QStringList Excluidas; // range modalities that write no report here
    bool PorFrecuencia = false; // the branch may complete a report on writing it
    bool SiguienteTrasFallo = false; // a missing or excluded range goes on with the next
};

} // namespace tmdProduccionInspeccion

using namespace tmdProduccionInspeccion;

namespace {

// Writes one report of the range Codigo; its number, 0 when the range is
// missing or excluded, -1 when the header could not be written.
int EscribirInforme(fw::db::TDbConnection& C, const QString& Documento, const QString& Codigo, const TDatosInforme& D,
                    bool Cumplimentar)
{
    bool existe = false;
    QString modalidad, nivel, contables, observaciones;
    if (!C.ReadRows(QStringLiteral("SELECT Modalidad, NivelModificacion, PiezasContables, Observaciones FROM GCNTROL "
                                   "WHERE Codigo = ?"),
                    {Codigo}, 4,
                    [&](const QVariant* v) {
                        existe = true;
                        modalidad = v[0].toString().trimmed();
                        nivel = v[1].toString();
                        contables = v[2].toString();
                        observaciones = v[3].toString();
                    })
        || !existe || D.Excluidas.contains(modalidad, Qt::CaseInsensitive))
        return 0;
    // A report is complete on writing only where the branch allows it and
    // the range checks itself; no inspection is exempted by frequency yet,
    // so "Cumplimentar por Frecuencia" completes none.
    const QString estado = D.PorFrecuencia && Cumplimentar && modalidad == QLatin1String("Auto")
                               ? QStringLiteral("Terminado")
                               : QStringLiteral("Pendiente");
    for (int intento = 0; intento < kIntentosNumeroInforme; ++intento) {
        fw::db::TDbError error;
        const QVariant maximo = C.Scalar(QStringLiteral("SELECT MAX(NumeroInforme) FROM INSPECC"), {}, &error);
        if (error.IsError())
            break;
        const int numero = static_cast<int>(NumeroInspeccion(maximo)) + 1;
        const fw::db::TDbResult r = C.Exec(
            QStringLiteral("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, CodigoGama, Estado, Cantidad, "
                           "CodigoCuenta, CodigoArticulo, NivelModificacion, PiezasContables, Observaciones) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {numero, D.Fecha.isValid() ? QVariant(D.Fecha) : QVariant(QMetaType::fromType<QDateTime>()), Documento,
             Codigo, estado, D.Cantidad,
             D.CodigoCuenta.isNull() ? QVariant(QMetaType::fromType<int>()) : D.CodigoCuenta, D.CodigoArticulo, nivel,
             contables, observaciones});
        if (r.Ok())
            return numero;
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
    }
    MensajeAviso(QStringLiteral("¡Informe de Inspección no registrado!"));
    return -1;
}

// The range codes of an operation of a work order; false when the order
// or the operation is missing.
bool GamasOperacion(fw::db::TDbConnection& C, int Orden, int Secuencia, QStringList& Codigos, double& Cantidad,
                    QDateTime& Fecha, QString& Lote)
{
    bool orden = false, operacion = false;
    C.ReadRows(QStringLiteral("SELECT Fecha, NumeroLote FROM ORDEN WHERE Numero = ?"), {Orden}, 2,
               [&](const QVariant* v) {
                   orden = true;
                   Fecha = fw::db::FechaDeValor(v[0]);
                   Lote = v[1].toString();
               });
    C.ReadRows(QStringLiteral("SELECT CodigoGama, Cantidad FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
               {Orden, Secuencia}, 2, [&](const QVariant* v) {
                   operacion = true;
                   Codigos = CodigosGama(v[0].toString());
                   Cantidad = NumeroInspeccion(v[1]);
               });
    return orden && operacion && !Codigos.isEmpty();
}

} // namespace

int TMDProduccion::GenerarInformeInspeccion(const QString& NumeroDocumento, const QString& Modo)
{
    fw::db::TDbConnection* c = Conexion();
    // Completing the reports already written needs their lines, which
    // quality keeps with its inspection form.
    if (!c || !Modo.contains(QLatin1String("Generar")))
        return 0;
    const bool cumplimentar =
        Modo.contains(QLatin1String("Cumplimentar")) && !Modo.contains(QLatin1String("Cumplimentar por Frecuencia"));
    const bool opcional = Modo.contains(QLatin1String("Opcional"));
    const QStringList sinOperaciones = {QStringLiteral("Documento"), QStringLiteral("Externa"), QStringLiteral("Auto")};

    QStringList codigos;
    TDatosInforme d;
    if (EsReferenciaOF(NumeroDocumento)) {
        QString lote;
        if (!GamasOperacion(*c, ParteDe("OF", NumeroDocumento).toInt(), ParteDe("SEC", NumeroDocumento).toInt(),
                            codigos, d.Cantidad, d.Fecha, lote))
            return 0;
        d.Excluidas = sinOperaciones;
        d.SiguienteTrasFallo = true;
    } else if (EsReferenciaOT(NumeroDocumento) || EsReferenciaUI(NumeroDocumento) || EsReferenciaUE(NumeroDocumento)
               || EsReferenciaUC(NumeroDocumento)) {
        // Project work orders keep their inspections with the project
        // module.
        return 0;
    } else {
        // A purchase-order line or a receipt: its article, quantity, date
        // and supplier.
        QString articulo;
        double cantidad = 0;
        QDateTime fecha;
        int proveedor = 0;
        if (EsReferenciaPP(NumeroDocumento)) {
            bool hallada = false;
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, Fecha FROM LPEDIDOC WHERE NumeroPedido = ? "
                                       "AND Linea = ?"),
                        {ParteDe("PP", NumeroDocumento).toInt(), ParteDe("Lin", NumeroDocumento).toInt()}, 3,
                        [&](const QVariant* v) {
                            hallada = true;
                            articulo = v[0].toString().trimmed();
                            cantidad = NumeroInspeccion(v[1]);
                            fecha = fw::db::FechaDeValor(v[2]);
                        });
            if (!hallada)
                return 0;
        } else {
            const QString registro = ParteDe("Doc", NumeroDocumento);
            const QString linea = ParteDe("Lin", NumeroDocumento);
            bool hallado = false;
            c->ReadRows(QStringLiteral("SELECT CodigoProveedor, Fecha FROM ENTRADA WHERE NumeroRegistro = ?"),
                        {registro.toInt()}, 2, [&](const QVariant* v) {
                            hallado = true;
                            proveedor = static_cast<int>(NumeroInspeccion(v[0]));
                            fecha = fw::db::FechaDeValor(v[1]);
                        });
            if (!hallado)
                return 0;
            if (!linea.isEmpty()) {
                bool hallada = false;
                c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM LENTRADA WHERE NumeroRegistro = ? "
                                           "AND Linea = ?"),
                            {registro.toInt(), linea.toInt()}, 2, [&](const QVariant* v) {
                                hallada = true;
                                articulo = v[0].toString().trimmed();
                                cantidad = NumeroInspeccion(v[1]);
                            });
                if (!hallada)
                    return 0;
            } else {
                // The whole receipt: its last line's article and the sum of
                // the quantities.
                c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM LENTRADA WHERE NumeroRegistro = ? "
                                           "ORDER BY Linea"),
                            {registro.toInt()}, 2, [&](const QVariant* v) {
                                articulo = v[0].toString().trimmed();
                                cantidad += NumeroInspeccion(v[1]);
                            });
                if (articulo.isEmpty() || cantidad == 0)
                    return 0;
            }
        }
        d.Fecha = fecha;
        if (EsReferenciaOF(articulo)) {
            QString lote;
            double cantidadOperacion = 0;
            QDateTime fechaOrden;
            if (!GamasOperacion(*c, ParteDe("OF", articulo).toInt(), ParteDe("SEC", articulo).toInt(), codigos,
                                cantidadOperacion, fechaOrden, lote))
                return 0;
            d.Cantidad = cantidad == 0 ? cantidadOperacion : cantidad;
            d.Excluidas = sinOperaciones;
            d.SiguienteTrasFallo = true;
        } else if (EsReferenciaOT(articulo) || EsReferenciaUI(articulo) || EsReferenciaUE(articulo)
                   || EsReferenciaUC(articulo) || articulo.isEmpty()) {
            return 0;
        } else {
            codigos = CodigosGama(
                c->Scalar(QStringLiteral("SELECT CodigoGama FROM ARTICULO WHERE Codigo = ?"), {articulo}).toString());
            if (codigos.isEmpty())
                return 0;
            d.Cantidad = cantidad;
            d.CodigoCuenta = proveedor;
            d.CodigoArticulo = articulo;
            d.Excluidas = {QStringLiteral("Documento"), QStringLiteral("Externa")};
            d.PorFrecuencia = true;
            if (codigos.size() > 1 && opcional) {
                const QString elegidas = PuertaPantallas().SeleccionOpciones(
                    QStringLiteral("Titulo=Selección de Gamas de Control\r\nFormato=0,0,400,0\r\nModo=Multiple"),
                    codigos.join(QStringLiteral("\r\n")));
                codigos = CodigosGama(elegidas);
                codigos.removeAll(QStringLiteral("Cancelar"));
            }
        }
    }

    int ultimo = 0;
    for (const QString& codigo : codigos) {
        const int numero = EscribirInforme(*c, NumeroDocumento, codigo, d, cumplimentar);
        if (numero > 0)
            ultimo = numero;
        else if (!d.SiguienteTrasFallo)
            break;
    }
    return ultimo;
}

bool TMDProduccion::EliminarInformeInspeccion(const QString& NumeroDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // The document's own reports, then those of its lines: "123/" up to
    // "123/z" holds "123/1" and "123/12", never "1234".
    return c->Exec(QStringLiteral("DELETE FROM INSPECC WHERE NumeroDocumento = ?"), {NumeroDocumento}).Ok()
           && c->Exec(QStringLiteral("DELETE FROM INSPECC WHERE NumeroDocumento >= ? AND NumeroDocumento <= ?"),
                      {NumeroDocumento + u'/', NumeroDocumento + QStringLiteral("/z")})
                  .Ok();
}
