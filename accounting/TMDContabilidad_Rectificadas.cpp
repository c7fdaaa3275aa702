// The references of the invoices a corrective document rectifies: their
// choice through the search dialog, their check before the document is
// saved and the parts of one reference. A list is "ref,ref" or, for a
// document between member states, "ref(amount),ref(amount)".
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tmdContabilidadRectificadas {

// Looked for inside the document's origin with contains, so an origin holding other text around
// this word also counts. A match switches both the chooser and the check to the "ref(amount)" form
// of list.
const QString kIntracomunitario = QStringLiteral("Intracomunitario");

// A whole number written in decimals (a sign allowed), nothing else.
bool EsEntero(const QString& Texto, qlonglong* Valor = nullptr)
{
    bool ok = false;
    const qlonglong v = Texto.trimmed().toLongLong(&ok);
    if (ok && Valor)
        *Valor = v;
    return ok && !Texto.trimmed().isEmpty();
}

// The list without empty entries: ",," never stays.
QString SinVacias(const QString& Lista)
{
    // Only truly empty pieces go: "a,,b" becomes "a,b", while a piece made of blanks stays. An
    // amount with a decimal comma survives, as "7(10,50)" is split at its comma and joined again
    // with the same one.
    QStringList l = Lista.split(QLatin1Char(','));
    l.removeAll(QString());
    return l.join(QLatin1Char(','));
}

// Appends without looking for duplicates; callers test that beforehand, with Contiene or by
// comparing the references of the entries.
QString Anadir(const QString& Lista, const QString& Entrada)
{
    return SinVacias(Lista.isEmpty() ? Entrada : Lista + u',' + Entrada);
}

bool Contiene(const QString& Lista, const QString& Referencia)
{
    // The added commas make the match cover whole entries: "12" is not found in "112,5", because
    // ",12," does not occur in ",112,5,". Blanks around an entry would prevent the match.
    return (u',' + Lista + u',').contains(u',' + Referencia + u',');
}

// An entry "ref(amount)" as its reference and amount text.
void PartirEntrada(const QString& Entrada, QString& Referencia, QString& Importe)
{
    // "2023/15(100,50)" gives "2023/15" and "100,50". An entry without a parenthesis is all
    // reference, and its amount is cleared so that no value of an earlier entry stays in the
    // caller's variable.
    const qsizetype abre = Entrada.indexOf(u'(');
    if (abre < 0) {
        Referencia = Entrada.trimmed();
        Importe.clear();
        return;
    }
    Referencia = Entrada.left(abre).trimmed();
    Importe = Entrada.mid(abre + 1);
    if (Importe.endsWith(u')'))
        Importe.chop(1);
    Importe = Importe.trimmed();
}

// The entries of an intra-community list ("," inside no parentheses).
QStringList EntradasIntracomunitarias(const QString& Lista)
{
    // A plain split would break decimal commas. Tracking the nesting level, "A(10,50),B(5)" gives
    // "A(10,50)" and "B(5)". A stray ")" at level zero is kept as text without making the level
    // negative, and an unclosed "(" keeps everything after it in the same entry.
    QStringList entradas;
    QString actual;
    int nivel = 0;
    for (const QChar ch : Lista) {
        if (ch == u'(')
            ++nivel;
        else if (ch == u')' && nivel > 0)
            --nivel;
        if (ch == u',' && nivel == 0) {
            entradas << actual;
            actual.clear();
        } else {
            actual += ch;
        }
    }
    // The last entry has no comma after it, so it is added here; an empty list or a trailing comma
    // leaves an empty piece, removed next.
    entradas << actual;
    entradas.removeAll(QString());
    return entradas;
}

// The rows' content is ignored: one row is enough. The query must select at least the one column
// that is read.
bool Existe(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    bool hay = false;
    C.ReadRows(Sql, Valores, 1, [&](const QVariant*) { hay = true; });
    return hay;
}

} // namespace tmdContabilidadRectificadas

using namespace tmdContabilidadRectificadas;

// "2023/0015" gives "2023" for Ejercicio, "15" for NumeroFacturaRectificada and "2023/15" for any
// other field name. Without a slash the year is the Ejercicio received. An empty reference gives
// an empty text, not zeros.
QString TMDContabilidad::GetValorCampoFraRectificada(const QString& NombreCampo, const QString& NumeroFacturaRectificada,
                                                     int Ejercicio)
{
    const QString referencia = NumeroFacturaRectificada.trimmed();
    if (referencia.isEmpty())
        return QString();
    const qsizetype barra = referencia.indexOf(u'/');
    // Going through a number drops leading zeros and signs such as "+"; a part that is not a whole
    // number becomes "0".
    const auto entero = [](const QString& Texto) {
        qlonglong v = 0;
        return QString::number(EsEntero(Texto, &v) ? v : 0);
    };
    const QString ejercicio = barra >= 0 ? entero(referencia.left(barra)) : QString::number(Ejercicio);
    const QString numero = entero(barra >= 0 ? referencia.mid(barra + 1) : referencia);
    if (NombreCampo == QLatin1String("Ejercicio"))
        return ejercicio;
    if (NombreCampo == QLatin1String("NumeroFacturaRectificada"))
        return numero;
    return ejercicio + u'/' + numero;
}

// Finds the year of an issued document from its number alone, 0 when no row has it. The query runs
// on the connection received, whose parameter hides the method of the same name.
int TMDContabilidad::EjercicioFacturaEmitidaRectificada(fw::db::TDbConnection& Conexion, qlonglong NumeroDocumento,
                                                       int EjercicioRectificativa)
{
    int ejercicio = 0;
    // Years up to the corrective document's come first, the newest leading. With rows of 2021,
    // 2023 and 2025 and a corrective year of 2024, the answer is 2023; later years are used only
    // when there is no earlier or equal one.
    Conexion.ReadRows(QStringLiteral("SELECT Ejercicio FROM EMITIDA WHERE NumeroDocumento = ? "
                                     "ORDER BY CASE WHEN Ejercicio <= ? THEN 0 ELSE 1 END, Ejercicio DESC")
                          + Conexion.Dialect().LimitClause(1),
                      {NumeroDocumento, EjercicioRectificativa}, 1,
                      [&](const QVariant* v) { ejercicio = static_cast<int>(fw::db::NumeroDeValor(v[0])); });
    return ejercicio;
}

// Returns the whole new list, not just the chosen reference. Whenever the choice is cancelled,
// yields nothing, repeats the single reference already present or gets an invalid amount, the
// answer is ValorActual exactly as received, untrimmed.
QString TMDContabilidad::SeleccionarNumeroFacturaRectificada(const QString& NombreTabla, const QString& Filtro,
                                                             const QString& ValorActual,
                                                             const QString& OrigenDocumento)
{
    const QString actual = ValorActual.trimmed();
    const std::optional<QStringList> elegidos =
        PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(NombreTabla, 0, Filtro, QStringLiteral("Multiseleccion"));
    if (!elegidos || elegidos->isEmpty())
        return ValorActual;
    const bool intracomunitario = OrigenDocumento.contains(kIntracomunitario);
    const QString tabla = NombreTabla.trimmed().toUpper();

    // The reference of a chosen row given by its key values. The grid
    // answers one line a row, its keys joined by "|"; the classic dialog
    // the keys of its one row, one a line.
    const auto referencia = [&](const QStringList& Claves) -> QString {
        // The row's keys are the year and the book number, but the list holds the invoice's own
        // number, so it is read from the table. Without a connection or a matching row the result
        // is empty and is discarded further down.
        if (tabla == QLatin1String("RECIBIDA")) {
            fw::db::TDbConnection* c = Conexion();
            QString numero;
            if (c)
                c->ReadRows(QStringLiteral("SELECT NumeroFactura FROM RECIBIDA WHERE Ejercicio = ? AND "
                                           "NumeroDocumento = ?"),
                            {Claves.value(0).trimmed().toInt(), Claves.value(1).trimmed().toInt()}, 1,
                            [&](const QVariant* v) { numero = v[0].toString().trimmed(); });
            return numero;
        }
        // A purchase invoice is named by its number, the key after its
        // supplier's code.
        if (tabla == QLatin1String("FACTURAC"))
            return Claves.value(1).trimmed();
        // Tested after the tables with their own key order, so a single key stands as the
        // reference; several keys of another table are joined with "/".
        if (Claves.size() == 1)
            return Claves.first().trimmed();
        if (tabla == QLatin1String("EMITIDA"))
            return Claves.value(0).trimmed() + u'/' + Claves.value(1).trimmed();
        return Claves.join(u'/');
    };
    QStringList referencias;
    // The dialog in use tells the answer's form: a row of one key value
    // looks alike in both.
    const bool clasica = TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                                           QStringLiteral("BusquedaClasicaActivada"),
                                                           QStringLiteral("NO"))
                         == QLatin1String("SI");
    if (!clasica) {
        for (const QString& fila : *elegidos)
            referencias << referencia(fila.split(u'|'));
    } else {
        // The whole answer is one row here: the keys "2023" and "15" make the single reference
        // "2023/15", where the grid would give one line "2023|15".
        referencias << referencia(*elegidos);
    }
    referencias.removeAll(QString());
    if (referencias.isEmpty())
        return ValorActual;

    if (referencias.size() == 1) {
        const QString& r = referencias.first();
        if (intracomunitario) {
            // Contiene cannot serve here, since the entry "2023/15(100)" is not equal to
            // "2023/15"; only the reference part is compared, whatever its amount.
            for (const QString& e : EntradasIntracomunitarias(actual)) {
                QString ref, importe;
                PartirEntrada(e, ref, importe);
                if (ref == r)
                    return ValorActual;
            }
        } else if (Contiene(actual, r)) {
            return ValorActual;
        }
        if (!intracomunitario)
            return Anadir(actual, r);
        QString importe;
        MensajePedirDato(QStringLiteral("Introduzca el importe a rectificar correspondiente a la factura ") + r,
                         importe);
        if (!ValidarFloat(importe.trimmed(), QStringLiteral("Importe")))
            return ValorActual;
        // The amount is stored as typed, only trimmed, so its decimal comma may be kept: the
        // parentheses are what protects it when the list is read again.
        return Anadir(actual, r + u'(' + importe.trimmed() + u')');
    }

    if (!intracomunitario) {
        QString lista = actual;
        // Tested against the growing list, so a reference chosen twice enters once.
        for (const QString& r : referencias)
            if (!Contiene(lista, r))
                lista = Anadir(lista, r);
        return lista;
    }
    // Several between member states: the amounts edited as lines.
    QStringList lineas;
    // References already turned into lines, both old and new. Present ones keep their amount as
    // "ref=amount"; new ones start with an empty amount that must be filled in before the loop
    // below accepts the answer.
    QStringList presentes;
    for (const QString& e : EntradasIntracomunitarias(actual)) {
        QString ref, importe;
        PartirEntrada(e, ref, importe);
        lineas << ref + u'=' + importe;
        presentes << ref;
    }
    for (const QString& r : referencias)
        if (!presentes.contains(r)) {
            lineas << r + QStringLiteral("=");
            presentes << r;
        }
    QString editadas = lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Repeats until every amount is valid or the edit is cancelled. Each new round shows the
    // user's last answer, so amounts already typed are not lost.
    for (;;) {
        const QString respuesta =
            TModuloDatos::EditarRegistroINI(QString(), editadas, QStringLiteral("Importes a rectificar"),
                                            QStringLiteral("N.Factura;Importe"), QString(),
                                            QStringLiteral("Accion=CancelacionEfectiva"));
        if (respuesta.trimmed() == QLatin1String("Cancelada"))
            return ValorActual;
        QStringList entradas;
        bool validas = true;
        for (const QString& l : respuesta.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
            const qsizetype igual = l.indexOf(u'=');
            const QString ref = (igual < 0 ? l : l.left(igual)).trimmed();
            const QString importe = igual < 0 ? QString() : l.mid(igual + 1).trimmed();
            // A line without a reference is dropped before its amount is checked, so it cannot
            // block the answer.
            if (ref.isEmpty())
                continue;
            if (!ValidarFloat(importe, QStringLiteral("Importe"))) {
                validas = false;
                break;
            }
            entradas << ref + u'(' + importe + u')';
        }
        // This replaces the list instead of adding to it: the old entries were among the edited
        // lines, and one missing from the answer leaves the list.
        if (validas)
            return entradas.join(u',');
        editadas = respuesta;
    }
}

// Tells the user the reason when a reference or the sum is wrong; without a connection it returns
// false silently.
bool TMDContabilidad::ValidarNumeroFacturaRectificada(const QString& NombreTabla, const QString& ValorActual,
                                                      const QString& OrigenDocumento, double ImporteTotal,
                                                      int Ejercicio, const QString& CodigoDestinatario)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const bool intracomunitario = OrigenDocumento.contains(kIntracomunitario);
    const QString tabla = NombreTabla.trimmed().toUpper();
    const QString destinatario = CodigoDestinatario.trimmed();
    // The books live in the accounting company's own tables.
    QString prefijo;
    // For other tables, or without a data context, the prefix stays empty and the queries name the
    // plain table.
    if ((tabla == QLatin1String("EMITIDA") || tabla == QLatin1String("RECIBIDA")) && ContextoDatos())
        PrepararEmpresaContable(*c, ContextoDatos()->CodigoEmpresaActual(), {}, prefijo);
    // Always returns false, so a caller can warn and reject in one return. In "Existe(...) ||
    // noExiste(r)" the warning appears only when the row is missing.
    const auto aviso = [](const QString& Texto) {
        MensajeAviso(Texto);
        return false;
    };
    const auto incorrecto = [&](const QString& r, bool En) {
        return aviso(QStringLiteral("¡El Número de Factura Rectificada ") + (En ? QStringLiteral("en ") : QString()) + r
                     + QStringLiteral(" es incorrecto!"));
    };
    const auto noExiste = [&](const QString& r) {
        return aviso(QStringLiteral("¡El Número de Factura Rectificada ") + r + QStringLiteral(" no existe!"));
    };
    // One reference; false (its warning told) when it is not valid.
    const auto valida = [&](const QString& r) -> bool {
        if (tabla == QLatin1String("EMITIDA")) {
            const qsizetype barra = r.indexOf(u'/');
            const QString sql = QStringLiteral("SELECT NumeroDocumento FROM ") + prefijo
                                + QStringLiteral("EMITIDA WHERE NumeroDocumento = ?");
            qlonglong numero = 0, ejercicio = 0;
            // Without a slash the number is accepted if it exists in any year; with one, as in
            // "2023/15", number 15 must exist in year 2023.
            if (barra < 0) {
                if (!EsEntero(r, &numero))
                    return incorrecto(r, intracomunitario);
                return Existe(*c, sql, {numero}) || noExiste(r);
            }
            // The year is checked before the number here and after it between member states, which
            // decides which warning is shown when both are wrong.
            if (!intracomunitario && !EsEntero(r.left(barra), &ejercicio))
                return aviso(QStringLiteral("¡El Ejercicio en ") + r + QStringLiteral(" es incorrecto!"));
            if (!EsEntero(r.mid(barra + 1), &numero))
                return incorrecto(r, true);
            if (intracomunitario && !EsEntero(r.left(barra), &ejercicio))
                return aviso(QStringLiteral("¡El Ejercicio en ") + r + QStringLiteral(" es incorrecto!"));
            return Existe(*c, sql + QStringLiteral(" AND Ejercicio = ?"), {numero, ejercicio}) || noExiste(r);
        }
        if (tabla == QLatin1String("FACTURAC"))
            return Existe(*c,
                          QStringLiteral("SELECT NumeroFactura FROM FACTURAC WHERE CodigoProveedor = ? AND "
                                         "NumeroFactura = ?"),
                          {destinatario.toLongLong(), r})
                   || noExiste(r);
        if (tabla == QLatin1String("RECIBIDA"))
            return Existe(*c,
                          QStringLiteral("SELECT NumeroFactura FROM ") + prefijo
                              + QStringLiteral("RECIBIDA WHERE CodigoCuenta = ? AND NumeroFactura = ?"),
                          {destinatario, r})
                   || noExiste(r);
        // Between member states its number part, else the whole of it.
        const QString parte = intracomunitario ? r.mid(r.indexOf(u'/') + 1) : r;
        qlonglong numero = 0;
        if (!EsEntero(parte, &numero))
            return incorrecto(r, false);
        // With a recipient, the invoice must also belong to that customer; without one, only its
        // existence in the given table is asked, using the full reference.
        if (!destinatario.isEmpty())
            return Existe(*c,
                          QStringLiteral("SELECT NumeroFactura FROM FACTURA WHERE NumeroFactura = ? AND "
                                         "CodigoCliente = ?"),
                          {numero, destinatario.toLongLong()})
                   || aviso(QStringLiteral("¡El Número de Factura Rectificada ") + r
                            + QStringLiteral(" no existe para ese cliente!"));
        return (ModuloDatos && ModuloDatos->ExisteRegistroSinTabla(NombreTabla, r, QString())) || noExiste(r);
    };

    if (!intracomunitario) {
        // An empty list is valid. The check stops at the first wrong reference, so a single
        // warning is shown.
        for (const QString& r : ValorActual.split(u',', Qt::SkipEmptyParts))
            if (!valida(r.trimmed()))
                return false;
        return true;
    }
    // Between member states each reference carries its amount: the valid
    // ones must add up to the document's total (in absolute value).
    bool correcta = true;
    long double suma = 0;
    for (const QString& e : EntradasIntracomunitarias(ValorActual)) {
        QString r, importe;
        PartirEntrada(e, r, importe);
        if (!valida(r)) {
            correcta = false;
            break;
        }
        suma += TextoAFloatDef(importe);
    }
    // The absolute value is taken of the sum, not of each amount: 150 and -50 match a total of 100
    // or -100. An empty list adds up to 0 and so passes only with a zero total.
    if (!EsCero(std::fabs(static_cast<double>(suma)) - std::fabs(ImporteTotal))) {
        MensajeAviso(QStringLiteral("¡La suma de los Importes a Rectificar no coincide con el Total del documento!"));
        return false;
    }
    return correcta;
}

// MsgError is written only on failure; the caller must clear it beforehand to tell success from
// it.
void TMDContabilidad::AsignarNumeroFacturaRectificada(const QString& DesdeFecha, QString& MsgError)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        MsgError = QStringLiteral("Error: no hay conexión con la empresa");
        return;
    }
    // The book number a reference holds names the document whose supplier's
    // number it becomes: the latest such document when years share it.
    const QString documento = QStringLiteral(" FROM RECIBIDA R2 WHERE CAST(R2.NumeroDocumento AS VARCHAR(20)) = "
                                             "RECIBIDA.NumeroFacturaRectificada");
    // EXISTS leaves references without a matching document as they are; without it the subquery
    // would set them to null. The order and the limit leave the subquery a single row, as an
    // assignment needs.
    const fw::db::TDbResult r = c->Exec(
        QStringLiteral("UPDATE RECIBIDA SET NumeroFacturaRectificada = (SELECT R2.NumeroFactura") + documento
            + QStringLiteral(" ORDER BY R2.Fecha DESC, R2.Ejercicio DESC") + c->Dialect().LimitClause(1)
            + QStringLiteral(") WHERE Fecha >= ? AND COALESCE(NumeroFacturaRectificada, '') <> '' AND EXISTS (SELECT 1")
            + documento + u')',
        {TextoAFechaHoraDef(DesdeFecha.trimmed())});
    if (!r.Ok())
        MsgError = QStringLiteral("Error: ") + r.Error.Text;
}
