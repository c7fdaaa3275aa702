// Unposting a work report: what its posting recorded on it goes, the
// report itself stays for its caller to delete or change and post again.
#include "production/TMDProduccion.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QStringList>

namespace tmdProduccionPartes {

int EnteroParte(const QVariant& Valor)
{
    return static_cast<int>(fw::db::NumeroDeValor(Valor));
}

QTime HoraParte(const QTime& Hora)
{
    return Hora.isValid() ? QTime(Hora.hour(), Hora.minute(), Hora.second()) : QTime(0, 0);
}

} // namespace tmdProduccionPartes

using namespace tmdProduccionPartes;

bool TMDProduccion::EsUltimaOperacion(int NumeroOrden, int NumeroSecuencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroOrden == 0)
        return false;
    bool hayPosterior = false;
    const bool leido = c->ReadRows(
        QStringLiteral("SELECT O.NumeroSecuencia FROM OORDEN O WHERE O.NumeroOrden = ? AND O.CodigoComponente = "
                       "(SELECT S.CodigoComponente FROM OORDEN S WHERE S.NumeroOrden = ? AND S.NumeroSecuencia = ?) "
                       "AND O.NumeroSecuencia > ? ORDER BY O.NumeroSecuencia LIMIT 1"),
        {NumeroOrden, NumeroOrden, NumeroSecuencia, NumeroSecuencia}, 1, [&](const QVariant*) { hayPosterior = true; });
    return leido && !hayPosterior;
}

bool TMDProduccion::DesactualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte)
{
    if (EsRutinaRedefinida(QStringLiteral("DesactualizarParte"))) {
        const auto& gancho = MDProduccionExt().DesactualizarParte;
        return !gancho || gancho(CodigoOperario, Fecha, Hora, NumeroParte);
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // While many records are deleted at once the answer alone tells.
    const bool avisar = !(ModuloDatos && ModuloDatos->EsEliminacionMultiple);
    const auto fallo = [avisar](const QString& Texto) {
        if (avisar)
            MensajeAviso(Texto);
        return false;
    };
    const QDate dia = Fecha.date();
    const QTime hora = HoraParte(Hora);
    bool hallado = false;
    QString contables, salida;
    int orden = 0, secuencia = 0, entrada = 0, defectuosas = 0;
    if (!c->ReadRows(
            QStringLiteral("SELECT PiezasContables, NumeroOrden, NumeroSecuencia, NumeroMovimientoEntrada, "
                           "NumeroMovimientoDefect, NumeroMovimientoSalida FROM PARTE WHERE CodigoOperario = ? "
                           "AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
            {CodigoOperario, dia, hora, NumeroParte}, 6, [&](const QVariant* v) {
                hallado = true;
                contables = v[0].toString().trimmed();
                orden = EnteroParte(v[1]);
                secuencia = EnteroParte(v[2]);
                entrada = EnteroParte(v[3]);
                defectuosas = EnteroParte(v[4]);
                salida = v[5].toString();
            }))
        return false;
    if (!hallado)
        return fallo(QStringLiteral("¡No ha sido posible desactualizar el parte!"));
    if (contables == QLatin1String("NO"))
        return true;
    if ((entrada != 0 || defectuosas != 0 || !salida.trimmed().isEmpty()) && !MDAlmacen)
        return false;

    // The receipts of the report: the one it records and any other of the
    // same kind written for the same order, operation, day and time.
    const auto quitarRecepciones = [&](int Numero, const QString& Tipo) {
        QList<int> movimientos;
        if (!c->ReadRows(QStringLiteral("SELECT Numero FROM MOVIMTO WHERE Numero = ? OR (TipoMovimiento = ? AND "
                                        "NumeroDocumento = ? AND LineaDocumento = ? AND Fecha = ? AND Hora = ?) "
                                        "ORDER BY Numero"),
                         {Numero, Tipo, orden, secuencia, dia, hora}, 1,
                         [&](const QVariant* v) { movimientos.append(EnteroParte(v[0])); }))
            return false;
        for (int m : movimientos)
            if (!MDAlmacen->EliminarMovimiento(m))
                return fallo(QStringLiteral("¡Movimiento ") + QString::number(m) + QStringLiteral(" no eliminado!"));
        return true;
    };
    if (entrada != 0 && EsUltimaOperacion(orden, secuencia) && !quitarRecepciones(entrada, QStringLiteral("EOF")))
        return false;
    if (defectuosas != 0 && !quitarRecepciones(defectuosas, QStringLiteral("EDF")))
        return false;

    // The material movements, one number a line; other lines are passed
    // over.
    for (const QString& linea : salida.split(QLatin1Char('\n'))) {
        bool esNumero = false;
        const int m = linea.trimmed().toInt(&esNumero);
        if (!esNumero || m <= 0)
            continue;
        if (!c->Exec(QStringLiteral("DELETE FROM PARTMAT WHERE NumeroMovimiento = ?"), {m}).Ok())
            return fallo(QStringLiteral("¡Parte de materiales del movimiento ") + QString::number(m)
                         + QStringLiteral(" no eliminado!"));
        if (!MDAlmacen->EliminarMovimiento(m))
            return fallo(QStringLiteral("¡Movimiento ") + QString::number(m) + QStringLiteral(" no eliminado!"));
    }
    return true;
}
