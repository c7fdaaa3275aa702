// Customs import documents (DUA): the form of their number, and the
// conversion of those an agent's received invoice keeps as text into
// received documents of their own, each with its VAT line in the agent's
// entry.
#include "accounting/TMDContabilidad.h"

#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/format/Regional.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QRegularExpression>

namespace tmdContabilidadDUA {

const QString kFinLinea = QStringLiteral("\r\n");

// An agent's received invoice that carries customs documents.
struct TDocumentoAgencia {
    // Ejercicio and NumeroDocumento are the key of the invoice in RECIBIDA, Ejercicio and
    // NumeroAsiento that of its entry. NumeroDiario and FechaAsiento are read from the entry, as
    // new lines must carry its journal and date.
    int Ejercicio = 0, NumeroDocumento = 0, NumeroAsiento = 0, NumeroDiario = 0;
    QDateTime FechaAsiento;
    // Kept as the variants that were read, so that they go into the new documents without passing
    // through another type.
    QVariant CodigoCuenta, Nombre, CIF, CodigoPostal, CodigoMoneda, Cambio, DescripcionOperacion;
    // Index i holds VAT slot i + 1 of the invoice.
    double Base[3] = {0, 0, 0}, IVA[3] = {0, 0, 0};
    QString Datos;
};

// One customs document of the text: "number|date|base|%|VAT|reference|kind".
struct TLineaDUA {
    QString Numero, Referencia;
    QDateTime Fecha;
    double Base = 0, Porcentaje = 0, IVA = 0;
    // Decides where the base is stored: BaseCompras1 when true, BaseInversiones1 when false.
    bool Compra = false;
};

// Works on a copy, as replace changes the string in place: "1234,56" is read as "1234.56".
double ImporteDUA(const QString& Texto)
{
    // Decimal commas are read as points.
    return TextoAFloat(QString(Texto).replace(u',', u'.').trimmed(), QStringLiteral("PuntoDecimal"));
}

// Cuts one line at the bars. QStringList::value gives an empty string for a field that is not
// there, so a short line does not fail here: its last fields are read as empty text.
TLineaDUA LeerLineaDUA(const QString& Linea)
{
    const QStringList c = Linea.split(u'|');
    TLineaDUA l;
    l.Numero = c.value(0).trimmed();
    const QDateTime fecha = TextoAFechaHoraDef(c.value(1).trimmed());
    // A date that is not later than fw::FechaCero() is held as an invalid QDateTime, which
    // FechaOVacia later turns into a null for the database.
    l.Fecha = fecha > fw::FechaCero() ? fecha : QDateTime();
    l.Base = ImporteDUA(c.value(2));
    l.Porcentaje = ImporteDUA(c.value(3));
    l.IVA = ImporteDUA(c.value(4));
    l.Referencia = c.value(5).trimmed();
    // The comparison is exact and case-sensitive: "Compra" marks a purchase, and an empty or
    // different word leaves the base among the investments.
    l.Compra = c.value(6).trimmed() == QLatin1String("Compra");
    return l;
}

// The null keeps the QDateTime type, so the bound parameter is still a date and not an untyped
// empty value.
QVariant FechaOVacia(const QDateTime& Fecha)
{
    return Fecha.isValid() ? QVariant(Fecha) : QVariant(QMetaType(QMetaType::QDateTime));
}

} // namespace tmdContabilidadDUA

bool TMDContabilidad::ValidarNumeroDUA(const QString& Numero)
{
    // Two digits, two letters and fourteen letters or digits, 18 characters in all:
    // "24ES00280130000012" has the form. It is a check of form alone; the number is not looked up
    // anywhere. Being static, the expression is built once.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{2}[A-Za-z]{2}[A-Za-z0-9]{14}$"));
    return forma.match(Numero).hasMatch();
}

// Reads the pending invoices into a list, then converts them one by one, each in its own
// transaction, so one that fails does not undo those before it. MsgInfo gathers the changes of the
// invoices that were committed and MsgError a line or more for each one left as it was. Without a
// connection both come back empty.
void TMDContabilidad::ConvertirDocumentosDUA(QString& MsgInfo, QString& MsgError)
{
    using namespace tmdContabilidadDUA;
    MsgInfo.clear();
    MsgError.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // Documents posted after the last closing, whose customs text is there.
    QDateTime ultimoCierre;
    // MAX without GROUP BY gives a row even when there is no closing, so the validity of the date,
    // not the presence of a row, decides below whether the limit is applied.
    c->ReadRows(QStringLiteral("SELECT MAX(Fecha) FROM ASIENTO WHERE Tipo = ?"), {QStringLiteral("Cierre")}, 1,
                [&](const QVariant* v) { ultimoCierre = fw::db::FechaDeValor(v[0]); });
    // The order of the 19 columns is the order of the indexes v[0] to v[18] below; a column added
    // in the middle shifts them. COALESCE treats a null text like an empty one, so neither is
    // taken for pending.
    QString sql = QStringLiteral(
        "SELECT R.Ejercicio, R.NumeroDocumento, R.NumeroAsiento, A.Fecha, A.NumeroDiario, R.CodigoCuenta, R.Nombre, "
        "R.CIF, R.CodigoPostal, R.CodigoMoneda, R.Cambio, R.DescripcionOperacion, R.BaseImponible1, "
        "R.BaseImponible2, R.BaseImponible3, R.ImporteIVA1, R.ImporteIVA2, R.ImporteIVA3, R.DatosAgenciaAduanas "
        "FROM RECIBIDA R JOIN ASIENTO A ON A.Ejercicio = R.Ejercicio AND A.Numero = R.NumeroAsiento "
        "WHERE COALESCE(R.DatosAgenciaAduanas, '') <> ''");
    QVariantList valores;
    if (ultimoCierre.isValid()) {
        sql += QStringLiteral(" AND A.Fecha >= ?");
        // The limit is midnight of the day after the closing: with a closing on 31 December 2024,
        // entries from 1 January 2025 at 00:00 are taken, whatever the hour of the closing.
        valores << QDateTime(ultimoCierre.date().addDays(1), QTime(0, 0));
    }
    QList<TDocumentoAgencia> documentos;
    // The rows are copied out before any conversion starts, because the loop below runs other
    // statements on the same connection and empties the very column this query filters by.
    c->ReadRows(sql + QStringLiteral(" ORDER BY R.Ejercicio, R.NumeroDocumento"), valores, 19, [&](const QVariant* v) {
        TDocumentoAgencia d;
        d.Ejercicio = v[0].toInt();
        d.NumeroDocumento = v[1].toInt();
        d.NumeroAsiento = v[2].toInt();
        d.FechaAsiento = fw::db::FechaDeValor(v[3]);
        d.NumeroDiario = v[4].toInt();
        d.CodigoCuenta = v[5];
        d.Nombre = v[6];
        d.CIF = v[7];
        d.CodigoPostal = v[8];
        d.CodigoMoneda = v[9];
        d.Cambio = v[10];
        d.DescripcionOperacion = v[11];
        for (int i = 0; i < 3; ++i) {
            // Columns 12 to 14 are the bases and 15 to 17 the VAT amounts, so one index reads both
            // halves of a slot.
            d.Base[i] = fw::db::NumeroDeValor(v[12 + i]);
            d.IVA[i] = fw::db::NumeroDeValor(v[15 + i]);
        }
        d.Datos = v[18].toString();
        documentos << d;
    });

    for (const TDocumentoAgencia& d : documentos) {
        const QString documento = QString::number(d.Ejercicio) + u'/' + QString::number(d.NumeroDocumento);
        // The slot of the import VAT: VAT without a base.
        int slot = 0;
        // Stops at the first match; slot counts from 1 and 0 means none. Bases 1000, 0, 0 with VAT
        // 210, 315, 0 give slot 2: slot 1 has a base, slot 2 has VAT alone.
        for (int i = 0; i < 3 && slot == 0; ++i)
            if (EsCero(d.Base[i]) && !EsCero(d.IVA[i]))
                slot = i + 1;
        if (slot == 0) {
            MsgError += QStringLiteral("El documento ") + documento + u' '
                        + QStringLiteral("tiene datos de documentos DUA incoherentes con los importes de IVA")
                        + kFinLinea;
            continue;
        }
        // The entry's VAT line of that slot.
        int apunteIVA = 0, concepto = 0;
        QString cuentaIVA;
        double debeIVA = 0;
        // The line is found through its concept: for slot 2, the concept whose Funcion is "IVA
        // Compras 2". MIN settles on one code when several share the function, and the order with
        // the limit of one row takes the lowest line number.
        c->ReadRows(QStringLiteral("SELECT P.NumeroApunte, P.CodigoCuenta, P.CodigoConcepto, P.ImporteDebe FROM APUNTE P "
                                   "WHERE P.Ejercicio = ? AND P.NumeroAsiento = ? AND P.CodigoConcepto = (SELECT "
                                   "MIN(C.Codigo) FROM CONCEPTO C WHERE C.Funcion = ?) ORDER BY P.NumeroApunte")
                        + c->Dialect().LimitClause(1),
                    {d.Ejercicio, d.NumeroAsiento, QStringLiteral("IVA Compras ") + QString::number(slot)}, 4,
                    [&](const QVariant* v) {
                        apunteIVA = v[0].toInt();
                        cuentaIVA = v[1].toString();
                        concepto = v[2].toInt();
                        debeIVA = fw::db::NumeroDeValor(v[3]);
                    });
        // Line number 0 stands for "no row was read", which also covers a read that failed.
        // Nothing has been written yet, so the invoice can simply be passed over.
        if (apunteIVA == 0) {
            MsgError += QStringLiteral("El documento ") + documento + u' '
                        + QStringLiteral("no tiene un apunte correctamente formado para los datos de documentos DUA")
                        + kFinLinea;
            continue;
        }
        // The highest line number of the entry; the lines for the second and later customs
        // documents are numbered from here.
        int q = 0;
        c->ReadRows(QStringLiteral("SELECT MAX(NumeroApunte) FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ?"),
                    {d.Ejercicio, d.NumeroAsiento}, 1, [&](const QVariant* v) { q = v[0].toInt(); });
        QStringList lineas = d.Datos.split(QRegularExpression(QStringLiteral("\r?\n")));
        for (QString& l : lineas)
            l = l.trimmed();
        // Blank lines must go before the loop: index 0 has to be the first real document, and the
        // size of the list decides below whether the VAT is split. A text of blanks alone leaves
        // no document to create, and is just emptied.
        lineas.removeAll(QString());

        // One transaction an agent's invoice: its customs documents, their
        // lines and the emptied text stand or fall together.
        if (!c->BeginTransaction()) {
            MsgError += QStringLiteral("El documento ") + documento + u' '
                        + QStringLiteral("no ha podido ser convertido: no se ha podido iniciar la transacción")
                        + kFinLinea;
            continue;
        }
        // Held apart until the outcome is known: info reaches MsgInfo after the commit, so changes
        // that were rolled back are never announced.
        QString info, errores;
        bool fallo = false;
        const QString asiento = QString::number(d.Ejercicio) + u'/' + QString::number(d.NumeroAsiento) + u'/';
        for (int k = 0; k < lineas.size() && !fallo; ++k) {
            const TLineaDUA dua = LeerLineaDUA(lineas.at(k));
            const int apunte = k == 0 ? apunteIVA : q + 1;
            // The document is stored before its entry line is written, because the line refers to
            // the number that this call assigns from the "DUA" range. The empty prefix means the
            // tables of the connection's own company, and the call runs inside the transaction
            // opened above.
            const int x = AgregarDocumentoLibro(
                *c, QString(), QStringLiteral("RECIBIDA"), d.Ejercicio, QStringLiteral("DUA"),
                {{QStringLiteral("Fecha"), FechaOVacia(dua.Fecha)},
                 {QStringLiteral("FechaOperacion"), FechaOVacia(dua.Fecha)},
                 {QStringLiteral("NumeroFactura"), dua.Numero},
                 {QStringLiteral("CodigoCuenta"), d.CodigoCuenta},
                 {QStringLiteral("Nombre"), d.Nombre},
                 {QStringLiteral("CIF"), d.CIF},
                 {QStringLiteral("CodigoPostal"), d.CodigoPostal},
                 {QStringLiteral("CodigoMoneda"), d.CodigoMoneda},
                 {QStringLiteral("Cambio"), d.Cambio},
                 {QStringLiteral("DescripcionOperacion"), d.DescripcionOperacion},
                 {QStringLiteral("NumeroAsiento"), d.NumeroAsiento},
                 {QStringLiteral("NumeroApunte"), apunte},
                 {QStringLiteral("Origen"), QStringLiteral("DUA")},
                 {QStringLiteral("IvaCaja"), QStringLiteral("NO")},
                 {QStringLiteral("Anticipo"), QStringLiteral("NO")},
                 {QStringLiteral("BaseImponible1"), dua.Base},
                 {QStringLiteral("PorcentajeIVA1"), dua.Porcentaje},
                 {QStringLiteral("ImporteIVA1"), dua.IVA},
                 {QStringLiteral("Referencia"), dua.Referencia},
                 {QStringLiteral("BaseCompras1"), dua.Compra ? dua.Base : 0.0},
                 {QStringLiteral("BaseInversiones1"), dua.Compra ? 0.0 : dua.Base},
                 {QStringLiteral("SituacionSII"), QStringLiteral("Pendiente")},
                 {QStringLiteral("SituacionBATUZ"), QStringLiteral("Pendiente")},
                 {QStringLiteral("FechaRegistro"), FechaOVacia(d.FechaAsiento)},
                 {QStringLiteral("NoComputableIVA"), QStringLiteral("NO")}});
            // 0 is the failure value of AgregarDocumentoLibro, never a number it assigns.
            if (x == 0) {
                errores += QStringLiteral("La factura recibida ") + QString::number(d.Ejercicio)
                           + QStringLiteral("/(DUA ") + dua.Numero + QStringLiteral(") ")
                           + QStringLiteral("no ha podido ser creada") + kFinLinea;
                fallo = true;
                break;
            }
            const QString numeroX = QString::number(x);
            if (k == 0) {
                // The entry's VAT line becomes the first document's; with
                // more documents it keeps only that one's VAT, and the
                // balances move by the difference.
                info += QStringLiteral("Modificación del apunte ") + asiento + QString::number(apunte) + kFinLinea;
                // A VAT line of 300 for documents of 200 and 100 is cut to 200, the balance moves
                // by -100, and the second document gets a line of 100. A single document keeps the
                // amount of the line, so the balance is not touched.
                const double debe = lineas.size() >= 2 ? dua.IVA : debeIVA;
                const fw::db::TDbResult r = c->Exec(
                    QStringLiteral("UPDATE APUNTE SET NumeroDocumento = ?, Descripcion = ?, ImporteDebe = ? WHERE "
                                   "Ejercicio = ? AND NumeroAsiento = ? AND NumeroApunte = ?"),
                    {numeroX, QStringLiteral("Fra.") + dua.Numero, debe, d.Ejercicio, d.NumeroAsiento, apunte});
                // The balance is moved after a successful update and when the amount really
                // changes; a failure of either step gives up the whole invoice.
                if (!r.Ok() || (!EsCero(debe - debeIVA) && !AcumularSaldoCuenta(cuentaIVA, d.FechaAsiento, debe - debeIVA, 0))) {
                    errores += QStringLiteral("El apunte ") + asiento + QString::number(apunte) + u' '
                               + QStringLiteral("no ha podido ser modificado") + u' '
                               + (r.Ok() ? QString() : QStringLiteral("Error: ") + r.Error.Text) + kFinLinea;
                    fallo = true;
                }
            } else {
                // q advances with each new line, so the next document is numbered after this one.
                q = apunte;
                const int n = AgregarApunteYAnalitica(d.Ejercicio, d.NumeroAsiento, q, d.FechaAsiento, d.NumeroDiario,
                                                      QStringLiteral("Normal"), cuentaIVA, concepto,
                                                      QStringLiteral("Fra.") + dua.Numero, numeroX,
                                                      d.CodigoCuenta.toString(), dua.IVA, 0, QString(), QString(),
                                                      QStringLiteral("Auto"), 0);
                // Success is recognised by getting back the line number that was asked for; any
                // other value is handled as a line not written.
                if (n == q) {
                    info += QStringLiteral("Alta del apunte ") + asiento + QString::number(q) + kFinLinea;
                } else {
                    errores += QStringLiteral("El apunte ") + asiento + QString::number(q) + u' '
                               + QStringLiteral("no ha sido grabado") + kFinLinea;
                    fallo = true;
                }
            }
            if (!fallo)
                info += QStringLiteral("Alta de la factura recibida ") + QString::number(d.Ejercicio) + u'/' + numeroX
                        + kFinLinea;
        }
        // Converted: the text goes, so that a later run finds nothing.
        if (!fallo
            && !c->Exec(QStringLiteral("UPDATE RECIBIDA SET DatosAgenciaAduanas = '' WHERE Ejercicio = ? AND "
                                       "NumeroDocumento = ?"),
                        {d.Ejercicio, d.NumeroDocumento})
                    .Ok()) {
            errores += QStringLiteral("El documento ") + documento + u' '
                       + QStringLiteral("no ha podido ser marcado como convertido") + kFinLinea;
            fallo = true;
        }
        // Commit is reached when no step failed. If the commit itself fails, control falls through
        // to the rollback and the closing error message.
        if (!fallo && c->Commit()) {
            MsgInfo += info;
            continue;
        }
        // Nothing of a document that failed stays: its text is converted
        // again, whole, by a later run.
        c->Rollback();
        MsgError += errores + QStringLiteral("El documento ") + documento + u' '
                    + QStringLiteral("no ha sido convertido") + kFinLinea;
    }
}
