// A delivery note from header and line texts: the texts read into a note of
// typed values (only the tables' own columns), then written whole or not at
// all.
#include "sales/TMDFacturacion.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "sales/AlbaranesGenerados.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <optional>

namespace tmdFacturacionTextos {

using fw::db::TColumnKind;

// The columns of a table and their kinds, by name in lower case.
QHash<QString, fw::db::TColumnInfo> ColumnasTextoAlbaran(fw::db::TDbConnection& C, const QString& Tabla)
{
    QHash<QString, fw::db::TColumnInfo> r;
    C.ReadResult(QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" WHERE 1 = 0"), {},
                 [&](const QList<fw::db::TColumnInfo>& Columnas) {
                     for (const fw::db::TColumnInfo& c : Columnas)
                         r.insert(c.Name.toLower(), c);
                 },
                 [](const QVariant*) { });
    return r;
}

// A text value as the column keeps it: decimals with the workstation's
// comma, dates as the workstation writes them, "·" for a line break in the
// two memo fields that hold several lines. None for a number column whose
// text is no number: a quantity, price or amount is never taken for 0 (an
// empty text is no value, and the column's 0).
std::optional<QVariant> ValorColumna(const fw::db::TColumnInfo& Columna, QString Texto)
{
    switch (Columna.Kind) {
    case TColumnKind::Float:
    case TColumnKind::Decimal: {
        QString t = Texto.trimmed();
        if (t.isEmpty())
            return QVariant(0.0);
        t.replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok && std::isfinite(v))
            return QVariant(v);
        long double regional = 0;
        if (fw::LeerNumeroRegional(Texto.trimmed(), regional) && std::isfinite(static_cast<double>(regional)))
            return QVariant(static_cast<double>(regional));
        return std::nullopt;
    }
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt: {
        const QString t = Texto.trimmed();
        if (t.isEmpty())
            return QVariant(0LL);
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    case TColumnKind::DateTime: {
        const QDateTime f = TextoAFechaHoraDef(Texto);
        return f.isValid() ? QVariant(f) : QVariant();
    }
    default:
        if (Columna.Name.compare(QLatin1String("Observaciones"), Qt::CaseInsensitive) == 0
            || Columna.Name.compare(QLatin1String("DescripcionAmpliada"), Qt::CaseInsensitive) == 0)
            Texto.replace(QChar(0x00B7), QStringLiteral("\r\n"));
        return Texto;
    }
}

// The items of one record ("Campo=Valor" separated by Separador) that name
// a column, less the names never copied. A number that is not one is told
// in Error ("the value … of … is not a number"), and the record is not to
// be written.
QVariantMap LeerRegistro(const QStringList& Items, const QHash<QString, fw::db::TColumnInfo>& Columnas,
                         const QStringList& Excluidos, QVariantMap& Excluidas, QString& Error)
{
    QVariantMap r;
    for (const QString& item : Items) {
        const int igual = item.indexOf(u'=');
        if (igual <= 0)
            continue;
        const QString nombre = item.left(igual).trimmed();
        const QString valor = item.mid(igual + 1);
        const auto columna = Columnas.constFind(nombre.toLower());
        if (columna == Columnas.cend())
            continue;
        const std::optional<QVariant> v = ValorColumna(*columna, valor);
        if (!v) {
            if (Error.isEmpty())
                Error = QStringLiteral("el valor \"") + valor.trimmed() + QStringLiteral("\" de ") + columna->Name
                        + QStringLiteral(" no es un número");
            continue;
        }
        fw::ventas::PonerCampoAlbaran(Excluidos.contains(nombre, Qt::CaseInsensitive) ? Excluidas : r, columna->Name,
                                      *v);
    }
    return r;
}

QStringList Renglones(const QString& Texto)
{
    QStringList r;
    for (const QString& l : Texto.split(u'\n')) {
        QString t = l;
        if (t.endsWith(u'\r'))
            t.chop(1);
        if (!t.trimmed().isEmpty())
            r << t;
    }
    return r;
}

} // namespace tmdFacturacionTextos

int TMDFacturacion::CrearAlbaranDesdeTextos(const QString& Cabecera, const QString& Lineas, const QString& Opciones)
{
    using namespace tmdFacturacionTextos;
    const bool silenciosa = Opciones.contains(QLatin1String("Silenciosa"));
    const auto avisar = [silenciosa](const QString& Texto) {
        if (!silenciosa)
            MensajeAviso(Texto);
    };
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const auto columnasCabecera = ColumnasTextoAlbaran(*c, QStringLiteral("ALBARAN"));
    const auto columnasLinea = ColumnasTextoAlbaran(*c, QStringLiteral("LALBARAN"));

    fw::ventas::TAlbaranGenerado albaran;
    QVariantMap excluidas;
    const QStringList registros = Renglones(Lineas);
    // Every text is read before anything is written: one value that is no
    // number refuses the note whole.
    for (int i = 0; i < registros.size(); ++i) {
        QVariantMap claves;
        QString error;
        QVariantMap linea = LeerRegistro(registros.at(i).split(u'|'), columnasLinea,
                                         {QStringLiteral("CodigoCliente"), QStringLiteral("NumeroAlbaran"),
                                          QStringLiteral("Linea")},
                                         claves, error);
        if (!error.isEmpty()) {
            avisar(QStringLiteral("La línea ") + QString::number(i + 1) + QStringLiteral(" no se ha incorporado al albarán: ")
                   + error + QStringLiteral("."));
            return 0;
        }
        // The line's own number is kept apart: the writer numbers it.
        if (excluidas.isEmpty())
            excluidas = claves;
        fw::ventas::PonerCampoAlbaran(linea, QStringLiteral("Linea"),
                                      fw::ventas::ValorCampoAlbaran(claves, QStringLiteral("Linea")).toInt());
        albaran.Lineas << linea;
    }

    if (Cabecera.trimmed().isEmpty()) {
        // Lines added to the note the first record names, after its own
        // lines when the first number given is taken.
        const int numero = fw::ventas::ValorCampoAlbaran(excluidas, QStringLiteral("NumeroAlbaran")).toInt();
        fw::ventas::TAlbaranGenerado existente;
        if (!fw::ventas::LeerAlbaranGenerado(*c, numero, existente)) {
            avisar(QStringLiteral("¡ El albarán ") + QString::number(numero) + QStringLiteral(" no existe !"));
            return 0;
        }
        // The movements take the note's date, time, customer and
        // consignment warehouse; the header itself is not written.
        albaran.Cabecera = existente.Cabecera;
        int ultima = 0;
        bool ocupada = false;
        const int primera = albaran.Lineas.isEmpty()
                                ? 0
                                : fw::ventas::ValorCampoAlbaran(albaran.Lineas.first(), QStringLiteral("Linea")).toInt();
        c->ReadRows(QStringLiteral("SELECT Linea FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                    {numero, primera}, 1, [&](const QVariant*) { ocupada = true; });
        if (ocupada)
            c->ReadRows(QStringLiteral("SELECT MAX(Linea) FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea < 9000"),
                        {numero}, 1, [&](const QVariant* v) { ultima = v[0].toInt(); });
        for (QVariantMap& l : albaran.Lineas)
            fw::ventas::PonerCampoAlbaran(l, QStringLiteral("Linea"),
                                          fw::ventas::ValorCampoAlbaran(l, QStringLiteral("Linea")).toInt() + ultima);
        const fw::ventas::TResultadoAlbaranGenerado r = fw::ventas::GrabarAlbaranGenerado(*c, albaran, QStringLiteral("SoloLineas"));
        if (!r.Ok()) {
            avisar(r.Fallo == fw::ventas::TFalloAlbaranGenerado::Movimiento
                       ? QStringLiteral("¡ Movimiento no registrado !")
                       : QStringLiteral("Se ha producido un error insertando el registro de Línea de Albarán. "
                                        "Mensaje: ")
                             + r.Motivo);
            return 0;
        }
        return numero;
    }

    // A new note: the number given, or the next of series 0; a number taken
    // meanwhile moves to the next free one.
    QVariantMap claveCabecera;
    QString error;
    albaran.Cabecera = LeerRegistro(Renglones(Cabecera), columnasCabecera,
                                    {QStringLiteral("NumeroAlbaran"), QStringLiteral("rowguid")}, claveCabecera, error);
    if (!error.isEmpty()) {
        avisar(QStringLiteral("No se ha creado el albarán: ") + error + QStringLiteral("."));
        return 0;
    }
    qlonglong numero = fw::ventas::ValorCampoAlbaran(claveCabecera, QStringLiteral("NumeroAlbaran")).toLongLong();
    if (numero <= 0)
        numero = NuevoNumeroAlbaran(0);
    // No number to give (numbering by series without a series 0, or its
    // range full): nothing is written, as 0 answers.
    if (numero <= 0) {
        avisar(QStringLiteral("No se ha podido determinar un número de albarán para la serie 0."));
        return 0;
    }
    for (int intento = 0; intento < 100; ++intento, ++numero) {
        fw::ventas::PonerCampoAlbaran(albaran.Cabecera, QStringLiteral("NumeroAlbaran"), numero);
        fw::ventas::TAlbaranGenerado copia = albaran;
        const fw::ventas::TResultadoAlbaranGenerado r = fw::ventas::GrabarAlbaranGenerado(*c, copia);
        if (r.Ok())
            return static_cast<int>(numero);
        if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::NumeroOcupado)
            continue;
        if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::Linea)
            avisar(QStringLiteral("Se ha producido un error insertando el registro de Línea de Albarán. Mensaje: ")
                   + r.Motivo);
        else if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::Movimiento)
            avisar(QStringLiteral("¡ Movimiento no registrado !"));
        else
            avisar(QStringLiteral("Se ha producido un error insertando el registro de Albarán. Mensaje: ") + r.Motivo);
        return 0;
    }
    avisar(QStringLiteral("Se ha producido un error insertando el registro de Albarán. Mensaje: ")
           + TextoTransaccionNoCompletada());
    return 0;
}
