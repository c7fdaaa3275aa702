// Delivery notes made from other documents, written whole or not at all.
#include "sales/AlbaranesGenerados.h"

#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"

namespace fw::ventas {

namespace albaranesGenerados {

// Reads a delivery note from ALBARAN and LALBARAN into maps of column name to value, and writes
// such a note back as a new one. A caller fills or reads a TAlbaranGenerado, clears the links it
// must not inherit, and hands it to GrabarAlbaranGenerado, which inserts header, lines and stock
// movements in that order inside one transaction. Map keys are case-sensitive while column names
// are not, so fields are read and set through ValorCampoAlbaran and PonerCampoAlbaran.
QVariantMap FilaLeida(const QStringList& Columnas, const QVariant* Valores)
{
    QVariantMap r;
    for (int i = 0; i < Columnas.size(); ++i)
        r.insert(Columnas.at(i), Valores[i]);
    return r;
}

// A value as the line's movement request reads it.
QString TextoPeticion(const QVariant& Valor, bool EsHora = false)
{
    if (!Valor.isValid() || Valor.isNull())
        return QString();
    if (Valor.typeId() == QMetaType::QTime)
        return fw::HoraRegional(Valor.toTime());
    // An hour kept as text may carry a date in front: "2024-05-03 14:30:00" gives "14:30:00". This
    // has to come before the date test, whose search for "-" would take that text for a date.
    if (EsHora) {
        const QString t = Valor.toString().trimmed();
        return t.size() > 8 ? t.right(8) : t;
    }
    // The "-" catches dates that arrive as text. Codes and negative numbers contain it too, so a
    // value that gives no valid date goes on to the tests below.
    if (Valor.typeId() == QMetaType::QDateTime || Valor.typeId() == QMetaType::QDate
        || Valor.toString().contains(u'-')) {
        const QDateTime f = fw::db::FechaDeValor(Valor);
        if (f.isValid())
            return fw::FechaRegional(f.date());
    }
    // Only values of a numeric type take the regional form here; a number that arrives as text
    // leaves as it came, which is why quantities go through NumeroPeticion.
    const int tipo = Valor.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float || tipo == QMetaType::LongLong || tipo == QMetaType::Int)
        return fw::NumeroGeneralRegional(Valor.toDouble());
    return Valor.toString().trimmed();
}

// A numeric column read as text (PostgreSQL's numeric) in the request's
// regional form.
QString NumeroPeticion(const QVariant& Valor)
{
    return fw::NumeroGeneralRegional(fw::db::NumeroDeValor(Valor));
}

// One row into Tabla with the fields of Registro, in a fixed order.
fw::db::TDbResult InsertarRegistro(fw::db::TDbConnection& C, const QString& Tabla, const QVariantMap& Registro)
{
    QStringList columnas;
    QVariantList valores;
    // The map runs in key order, and names and values are gathered in the same pass, so they match
    // position by position.
    for (auto i = Registro.cbegin(); i != Registro.cend(); ++i) {
        columnas << i.key();
        valores << i.value();
    }
    qsizetype fallida = -1;
    return fw::db::InsertarFilas(C, Tabla, columnas, {valores}, fallida);
}

bool EsClaveRepetida(const fw::db::TDbResult& R)
{
    // The message text is searched as well, for errors that do not carry the KeyViolation class.
    // Any unique key counts, not just the note's number.
    const QString t = R.Error.Text;
    return R.Error.Class == fw::db::TDbErrorClass::KeyViolation || t.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)
           || t.contains(QLatin1String("Key violation"), Qt::CaseInsensitive)
           || t.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive)
           || t.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
}

} // namespace albaranesGenerados

using namespace albaranesGenerados;

QVariant ValorCampoAlbaran(const QVariantMap& Registro, const QString& Campo)
{
    for (auto i = Registro.cbegin(); i != Registro.cend(); ++i)
        if (i.key().compare(Campo, Qt::CaseInsensitive) == 0)
            return i.value();
    // A missing field gives an invalid value, which callers cannot tell from a null one: isNull()
    // is true and toInt() is 0.
    return {};
}

void PonerCampoAlbaran(QVariantMap& Registro, const QString& Campo, const QVariant& Valor)
{
    // Every spelling of the name is removed before inserting. Otherwise "linea" and "Linea" could
    // live side by side in the map and the insert would name the same column twice. The field ends
    // up spelled as Campo, and is added if it was not there.
    for (auto i = Registro.begin(); i != Registro.end();) {
        if (i.key().compare(Campo, Qt::CaseInsensitive) == 0)
            i = Registro.erase(i);
        else
            ++i;
    }
    Registro.insert(Campo, Valor);
}

const QStringList& CamposEnlaceLineaAlbaran()
{
    static const QStringList campos = {QStringLiteral("NumeroMovimiento"),      QStringLiteral("NumeroMovimientoEntrada"),
                                       QStringLiteral("NumeroFactura"),         QStringLiteral("NumeroFacturaProvisional"),
                                       QStringLiteral("UltimoEnvioAceptado"),   QStringLiteral("NumeroRegistro"),
                                       QStringLiteral("LineaRegistro")};
    return campos;
}

const QStringList& CamposEnvioAlbaran()
{
    static const QStringList campos = {QStringLiteral("CfgEtiquetaServicioWeb"), QStringLiteral("IdEnvio"),
                                       QStringLiteral("IdEtiquetasEnvio"),       QStringLiteral("SituacionEnvio"),
                                       QStringLiteral("FechaSolicitudEnvio"),    QStringLiteral("HoraSolicitudEnvio")};
    return campos;
}

QVariant EnvioAlbaranVacio(const QString& Campo)
{
    // The request's date and hour are emptied with an invalid value, since an empty text is not a
    // date or a time.
    if (Campo.compare(QLatin1String("FechaSolicitudEnvio"), Qt::CaseInsensitive) == 0
        || Campo.compare(QLatin1String("HoraSolicitudEnvio"), Qt::CaseInsensitive) == 0)
        return {};
    return QString();
}

void LimpiarEnlacesAlbaran(TAlbaranGenerado& Albaran)
{
    // The fields are set even on lines that lack them, so each line's insert will name all of
    // these columns. The header is left untouched.
    for (QVariantMap& l : Albaran.Lineas)
        for (const QString& campo : CamposEnlaceLineaAlbaran())
            PonerCampoAlbaran(l, campo,
                              campo == QLatin1String("UltimoEnvioAceptado") ? QVariant(QString()) : QVariant(0));
}

bool LeerAlbaranGenerado(fw::db::TDbConnection& C, int NumeroAlbaran, TAlbaranGenerado& Albaran)
{
    // Emptied first so that nothing of an earlier note survives a failed read. If reading the
    // lines fails, the header is already filled, so the result must be checked before using
    // Albaran.
    Albaran = {};
    QStringList columnas;
    bool hay = false;
    const bool leido = C.ReadResult(
        QStringLiteral("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran},
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const fw::db::TColumnInfo& c : Columnas)
                columnas << c.Name;
        },
        [&](const QVariant* v) {
            Albaran.Cabecera = FilaLeida(columnas, v);
            hay = true;
        });
    // A query that succeeds without rows also means failure: the note does not exist. A note
    // without lines, however, is read successfully.
    if (!leido || !hay)
        return false;
    // The list is shared by both queries. Without clearing it, the line columns would follow the
    // header's, and FilaLeida would pair values with the wrong names and read past the end of the
    // row.
    columnas.clear();
    return C.ReadResult(
        QStringLiteral("SELECT * FROM LALBARAN WHERE NumeroAlbaran = ? ORDER BY Linea"), {NumeroAlbaran},
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const fw::db::TColumnInfo& c : Columnas)
                columnas << c.Name;
        },
        [&](const QVariant* v) { Albaran.Lineas << FilaLeida(columnas, v); });
}

TResultadoAlbaranGenerado GrabarAlbaranGenerado(fw::db::TDbConnection& C, TAlbaranGenerado& Albaran,
                                                const QString& Opciones)
{
    TResultadoAlbaranGenerado r;
    const QVariant numero = ValorCampoAlbaran(Albaran.Cabecera, QStringLiteral("NumeroAlbaran"));
    if (!C.BeginTransaction()) {
        r.Fallo = TFalloAlbaranGenerado::Transaccion;
        r.Motivo = C.LastError().Text;
        return r;
    }
    // Every failure after the transaction has begun leaves through here, so that the rollback is
    // never missed. Albaran itself is not restored: its lines keep the numbers they were given.
    const auto fallar = [&](TFalloAlbaranGenerado Fallo, const QString& Motivo, int Linea) {
        C.Rollback();
        r.Fallo = Fallo;
        r.Motivo = Motivo;
        r.Linea = Linea;
        return r;
    };
    // The header first: a number taken meanwhile is told apart, so that the
    // caller may offer the next one.
    // "SoloLineas": lines added to a note already written (its header read).
    if (const fw::db::TDbResult h = Opciones.contains(QLatin1String("SoloLineas"))
                                        ? fw::db::TDbResult()
                                        : InsertarRegistro(C, QStringLiteral("ALBARAN"), Albaran.Cabecera);
        !h.Ok())
        return fallar(EsClaveRepetida(h) ? TFalloAlbaranGenerado::NumeroOcupado : TFalloAlbaranGenerado::Cabecera,
                      h.Error.Text, 0);
    // The lines, numbered as given or after the highest so far.
    int siguiente = 0;
    // The highest number has to be known before any line is numbered, hence a separate pass. Lines
    // from 9000 up do not count: with 0, 5, 9001 and 0, the unnumbered lines become 6 and 7. Only
    // the lines in Albaran are looked at, so with "SoloLineas" the caller must number those that
    // follow lines already stored.
    for (QVariantMap& l : Albaran.Lineas) {
        // Overwrites any number the line had, so a caller can change the header's number after
        // NumeroOcupado and try again with the same lines.
        PonerCampoAlbaran(l, QStringLiteral("NumeroAlbaran"), numero);
        const int dada = ValorCampoAlbaran(l, QStringLiteral("Linea")).toInt();
        if (dada > 0 && dada < 9000)
            siguiente = qMax(siguiente, dada);
    }
    for (QVariantMap& l : Albaran.Lineas) {
        if (ValorCampoAlbaran(l, QStringLiteral("Linea")).toInt() <= 0)
            PonerCampoAlbaran(l, QStringLiteral("Linea"), ++siguiente);
        // Applies when the customer is missing or null; an empty text is kept as it is.
        if (ValorCampoAlbaran(l, QStringLiteral("CodigoCliente")).isNull())
            PonerCampoAlbaran(l, QStringLiteral("CodigoCliente"),
                              ValorCampoAlbaran(Albaran.Cabecera, QStringLiteral("CodigoCliente")));
        if (const fw::db::TDbResult e = InsertarRegistro(C, QStringLiteral("LALBARAN"), l); !e.Ok())
            return fallar(TFalloAlbaranGenerado::Linea, e.Error.Text,
                          ValorCampoAlbaran(l, QStringLiteral("Linea")).toInt());
    }
    // Then each line's stock movement, with its final number.
    if (!Opciones.contains(QLatin1String("SinMovimientos"))) {
        // Options are found by searching the text, with exact case. Only this one is passed on to
        // the movement.
        const QString opcionesMovimiento = Opciones.contains(QLatin1String("ExcluirMovimientosMontaje"))
                                               ? QStringLiteral("ExcluirMovimientosMontaje")
                                               : QString();
        const QVariantMap& cab = Albaran.Cabecera;
        for (const QVariantMap& l : Albaran.Lineas) {
            const int linea = ValorCampoAlbaran(l, QStringLiteral("Linea")).toInt();
            const QString articulo = ValorCampoAlbaran(l, QStringLiteral("CodigoArticulo")).toString().trimmed();
            // Lines from 9000 up, lines without an article and those whose article EsReferenciaOT
            // recognises are stored in the note but move no stock.
            if (linea >= 9000 || articulo.isEmpty() || EsReferenciaOT(articulo))
                continue;
            QString peticion;
            // The request is a text of Name=Value pairs, one per line, such as "Linea=3".
            const auto poner = [&](const char* Nombre, const QString& Valor) {
                peticion += QLatin1String(Nombre) + u'=' + Valor + QStringLiteral("\r\n");
            };
            // The entry warehouse, date, hour and customer come from the header; the exit
            // warehouse, quantities, amount, lot, version and location come from the line.
            poner("CodigoAlmacenEntrada", TextoPeticion(ValorCampoAlbaran(cab, QStringLiteral("CodigoAlmacenEntrada"))));
            poner("CodigoArticulo", articulo);
            poner("Fecha", TextoPeticion(ValorCampoAlbaran(cab, QStringLiteral("Fecha"))));
            poner("Hora", TextoPeticion(ValorCampoAlbaran(cab, QStringLiteral("Hora")), true));
            poner("CodigoCliente", TextoPeticion(ValorCampoAlbaran(cab, QStringLiteral("CodigoCliente"))));
            poner("CodigoAlmacenSalida", TextoPeticion(ValorCampoAlbaran(l, QStringLiteral("CodigoAlmacenSalida"))));
            for (const char* campo : {"Cantidad", "Cantidad2", "Importe"})
                poner(campo, NumeroPeticion(ValorCampoAlbaran(l, QLatin1String(campo))));
            poner("NumeroAlbaran", numero.toString());
            poner("Linea", QString::number(linea));
            for (const char* campo : {"NumeroLote", "Version", "Ubicacion"})
                poner(campo, TextoPeticion(ValorCampoAlbaran(l, QLatin1String(campo))));
            QString resultado;
            TMDFacturacion::InsertarMovimientoAlbaran(peticion, opcionesMovimiento, resultado);
            // A failed movement is recognised only by this prefix in the result. It undoes the
            // header and lines inserted above, and the whole text becomes the reason.
            if (resultado.startsWith(QLatin1String("Error:")))
                return fallar(TFalloAlbaranGenerado::Movimiento, resultado, linea);
        }
    }
    if (!C.Commit())
        return fallar(TFalloAlbaranGenerado::Transaccion, C.LastError().Text, 0);
    return r;
}

} // namespace fw::ventas
