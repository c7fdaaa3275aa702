// The EDI label counter, taken under the numbering lock.
#include "edi/labels/ContadorEtiquetasEDI.h"

#include "data/TModuloDatos.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

namespace TMDOdette {

// Reads the counter and writes it back raised by Cantidad between LockTableON and LockTableOFF, so
// that both steps count as one for other callers. With the counter at 100 and Cantidad 3, Primero
// becomes 100 and 103 is stored: the caller owns 100 to 102. A Cantidad of 0 goes through the same
// steps; a negative one is turned down before the lock.
bool TomarNumerosEtiquetas(int Cantidad, int& Primero)
{
    Primero = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c || !ModuloDatos || Cantidad < 0)
        return false;
    if (!ModuloDatos->LockTableON(BloqueoContadorEtiquetas()))
        return false;
    QString motivo;
    fw::db::TDbError error;
    bool ok = false;
    const QVariant actual =
        c->Scalar(QStringLiteral("SELECT ContadorEtiquetas FROM PARAODET WHERE IdRegistro = 1"), {}, &error);
    // Kept in 64 bits so that the sum with Cantidad cannot wrap before it is compared with
    // 2147483647, the highest number Primero can hold.
    const qlonglong numero = actual.toLongLong(&ok);
    if (!ok || !error.Text.isEmpty()) {
        motivo = error.Text.isEmpty() ? QStringLiteral("no existen los parámetros de EDI-Odette") : error.Text;
        ok = false;
    } else if (numero + Cantidad > 2147483647LL) {
        motivo = QStringLiteral("el contador ha llegado a su máximo");
        ok = false;
    } else {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("UPDATE PARAODET SET ContadorEtiquetas = ? WHERE IdRegistro = 1"),
                    {numero + Cantidad});
        ok = r.Ok();
        if (!ok)
            motivo = r.Error.Text;
        else
            Primero = int(numero);
    }
    // The lock's release keeps what was written under it; a release that
    // could not keep it gives nothing.
    if (!ModuloDatos->LockTableOFF() && ok) {
        ok = false;
        motivo = QStringLiteral("no se ha podido guardar");
    }
    if (!ok)
        MensajeAviso(QStringLiteral("¡No ha sido actualizado el contador de etiquetas!. Motivo: ") + motivo);
    return ok;
}

} // namespace TMDOdette
