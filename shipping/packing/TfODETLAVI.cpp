// The carrier's pick-up notice.
#include "shipping/packing/TfODETLAVI.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Numeros.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QLineEdit>
#include <QMap>

namespace tfOdetLavi {

// What the notice adds up of one article's packing rows.
struct TResumenAviso {
    // The description and package are those of the article's last packing row. The alternative
    // code stays empty when the customer has no agreement for the article.
    QString Descripcion, CodigoEnvase, CodigoAlternativo;
    // Counts packing rows, not units.
    int NumeroEnvases = 0;
    double Cantidad = 0, PesoBruto = 0;
};

// Joins a typed date and an optional time into one moment, or gives an invalid QDateTime when
// either cannot be read.
QDateTime FechaHora(const QString& Fecha, const QString& Hora = QString())
{
    QDate d;
    if (!fw::LeerFechaRegional(Fecha.trimmed(), d))
        return QDateTime();
    // Midnight stands when the time is blank: a date alone gives that day at 00:00, the same date
    // with 08:30 gives 08:30 of that day.
    QTime t(0, 0);
    // A time that was typed but cannot be read voids the whole value, so that it does not pass for
    // midnight.
    if (!Hora.trimmed().isEmpty() && !fw::LeerHoraRegional(Hora.trimmed(), t))
        return QDateTime();
    return QDateTime(d, t);
}

} // namespace tfOdetLavi

using namespace tfOdetLavi;

bool ListarAvisoTransportista(int NumeroAlbaran)
{
    // The right is checked before any preset is set or window asked for. The null test comes first
    // because the check is a call on ModuloDatos. A caller gets the same false for a missing right
    // as for a window that did not open.
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfODETLAVI::TituloDerecho(),
                                                  QString()))
        return false;
    return TfListadoEmpaque::AbrirEnAlbaran(QStringLiteral("TfODETLAVI"), QStringLiteral("fODETLAVI"), NumeroAlbaran);
}

TfODETLAVI::TfODETLAVI(QWidget* Parent)
    : TfListadoEmpaque(QStringLiteral("fODETLAVI"), Titulo(), TipoImpreso(), Parent)
{
    // Creates the two range fields ahead of the notice's own, so the range comes first in the
    // window and its pointers are set before a preset is written to them.
    AgregarRangoAlbaranes();
    FechaRecogida = AgregarCampo("FechaRecogida", QStringLiteral("Fecha Recogida"), QString(), 10);
    DesdeHoraRecogida = AgregarCampo("DesdeHoraRecogida", QStringLiteral("de"), QString(), 8);
    HastaHoraRecogida = AgregarCampo("HastaHoraRecogida", QStringLiteral("a"), QString(), 8);
    FechaLlegada = AgregarCampo("FechaLlegada", QStringLiteral("Fecha Llegada"), QString(), 10);
    // Stays last: code run from here may reach the overrides below, which use the field pointers
    // as they are.
    FormCreate();
}

void TfODETLAVI::TomarPreseleccion()
{
    // Taking the presets under this class's name matches the name that ListarAvisoTransportista
    // passes to the launcher; the two texts must stay equal or the range is not found.
    TomarRangoPreseleccionado(TomarValoresInicialesPrograma(QStringLiteral("TfODETLAVI")));
}

bool TfODETLAVI::ValidarSeleccion()
{
    // The first check that fails ends the validation, so the order here is the order in which the
    // fields are questioned.
    return ValidarLimites({{DesdeAlbaran, "Desde Albarán"}, {HastaAlbaran, "Hasta Albarán"}})
           && ValidarFecha(FechaRecogida->text(), QStringLiteral("Fecha Recogida"))
           && ValidarHora(DesdeHoraRecogida->text(), QStringLiteral("Desde Hora Recogida"))
           && ValidarHora(HastaHoraRecogida->text(), QStringLiteral("Hasta Hora Recogida"))
           && ValidarFecha(FechaLlegada->text(), QStringLiteral("Fecha Llegada"));
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfODETLAVI::ColumnasCabecera()
{
    // The names ending in Transportista are matched by keys put together at run time in
    // RellenarCabeceras, so a search for the full name does not find where they are filled. The
    // list is built once and shared by the table definition and the writing of the rows.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "CodigoProveedor", "ftString", 20, false},
        {4, "NombreTransportista", "ftString", 40, false},
        {5, "DireccionTransportista", "ftString", 100, false},
        {6, "CodigoPostalTransportista", "ftString", 20, false},
        {7, "PoblacionTransportista", "ftString", 40, false},
        {8, "ProvinciaTransportista", "ftString", 40, false},
        {9, "TelefonoTransportista", "ftString", 40, false},
        {10, "FaxTransportista", "ftString", 40, false},
        {11, "CodigoCliente", "ftInteger", 0, false},
        {12, "NombreCliente", "ftString", 40, false},
        {13, "PoblacionCliente", "ftString", 40, false},
        {14, "FechaLlegada", "ftDateTime", 0, false},
        {15, "FechaRecogida", "ftDateTime", 0, false},
        {16, "DesdeHoraRecogida", "ftDateTime", 0, false},
        {17, "HastaHoraRecogida", "ftDateTime", 0, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfODETLAVI::ColumnasLineas()
{
    // NumeroAlbaran and Linea are marked true and together identify a row. CodigoDireccionEnvio is
    // a small integer here although the note's value is read as text, which is why the filling
    // code checks its range.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "CodigoEnvase", "ftString", 30, false},
        {4, "DescripcionEnvase", "ftString", 40, false},
        {5, "TipoEnvase", "ftString", 20, false},
        {6, "CodigoArticulo", "ftString", 30, false},
        {7, "Descripcion", "ftString", 40, false},
        {8, "CodigoAlternativo", "ftString", 40, false},
        {9, "CantidadArticulo", "ftFloat", 0, false},
        {10, "NumeroEnvases", "ftInteger", 0, false},
        {11, "PesoBruto", "ftFloat", 0, false},
        {12, "CodigoDireccionEnvio", "ftSmallint", 0, false},
    };
    return c;
}

QString TfODETLAVI::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfODETLAVI::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

void TfODETLAVI::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // The same two values feed the packing query here, while AlbaranesDelRango reads them again
    // from the fields for the notes, so both cover one range.
    const QVariantList rango = ValoresRango();
    const QList<TFilaListado> notas = AlbaranesDelRango(
        {QStringLiteral("NumeroAlbaran"), QStringLiteral("CodigoCliente"), QStringLiteral("Nombre"),
         QStringLiteral("Poblacion"), QStringLiteral("CodigoTransporte"), QStringLiteral("CodigoDireccionEnvio")});
    // The packing rows whose note line exists, by note and packing line.
    const QList<TFilaListado> filas =
        Filas({QStringLiteral("P.NumeroAlbaran"), QStringLiteral("P.Cantidad"), QStringLiteral("P.PesoBrutoConEnvase"),
               QStringLiteral("P.CodigoEnvase"), QStringLiteral("L.CodigoArticulo"), QStringLiteral("L.Descripcion")},
              QStringLiteral("FROM LPACKING P JOIN LALBARAN L ON L.NumeroAlbaran = P.NumeroAlbaran AND L.Linea = "
                             "P.LineaAlbaran WHERE P.NumeroAlbaran >= ? AND P.NumeroAlbaran <= ? ORDER BY "
                             "P.NumeroAlbaran, P.Linea"),
              rango);
    const QDateTime llegada = FechaHora(FechaLlegada->text());
    const QDateTime recogida = FechaHora(FechaRecogida->text());
    // Both hours are set on the pick-up date, as the columns hold a full moment. From 08:00 to
    // 12:30 gives two moments of that day; without a readable pick-up date both are invalid, even
    // if the hours were typed.
    const QDateTime desdeHora = FechaHora(FechaRecogida->text(), DesdeHoraRecogida->text());
    const QDateTime hastaHora = FechaHora(FechaRecogida->text(), HastaHoraRecogida->text());
    TEspecificaciones especificaciones;
    TEnvases envases;
    // Keeps the carrier's whole row, since seven of its fields go to the header, while the
    // customer needs only one value.
    QHash<int, TFilaListado> transportes;
    QHash<int, QVariant> proveedores;
    QList<QHash<QString, QVariant>> cabeceras, lineas;
    // Carried from note to note and never set back. Packing rows with a number below the current
    // note are stepped over, so rows without a note in the list do not stop the walk.
    qsizetype i = 0;
    for (const TFilaListado& nota : notas) {
        // Tested once per note, so a stop takes effect between notes and a note already begun gets
        // all its lines.
        if (ListadoCanceladoAhora())
            break;
        const int albaran = nota.Entero(QStringLiteral("NumeroAlbaran"));
        const int cliente = nota.Entero(QStringLiteral("CodigoCliente"));
        const int transporte = nota.Entero(QStringLiteral("CodigoTransporte"));
        // The supplier code is kept per customer: ten notes of one customer cost one query, and a
        // null code is remembered as well.
        if (!proveedores.contains(cliente))
            proveedores.insert(cliente, Fila({QStringLiteral("CodigoProveedor")},
                                             QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente})
                                            .Valor(QStringLiteral("CodigoProveedor")));
        if (!transportes.contains(transporte))
            transportes.insert(transporte,
                               Fila({QStringLiteral("Nombre"), QStringLiteral("Direccion"), QStringLiteral("CodigoPostal"),
                                     QStringLiteral("Poblacion"), QStringLiteral("Provincia"),
                                     QStringLiteral("Telefono"), QStringLiteral("Fax")},
                                    QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"), {transporte}));
        // Refers to the entry inside the hash. It stays good for this note because the next
        // insertion can only come with the next one.
        const TFilaListado& t = transportes[transporte];
        QHash<QString, QVariant> c = CabeceraAlbaran(albaran);
        c.insert(QStringLiteral("CodigoProveedor"), proveedores.value(cliente));
        c.insert(QStringLiteral("NombreTransportista"), t.Valor(QStringLiteral("Nombre")));
        // Each carrier field goes to the column of its name plus "Transportista": "Fax" fills
        // "FaxTransportista". The names must therefore exist both in the query above and in
        // ColumnasCabecera.
        for (const char* campo : {"Direccion", "CodigoPostal", "Poblacion", "Provincia", "Telefono", "Fax"})
            c.insert(QLatin1String(campo) + QStringLiteral("Transportista"), t.Valor(QLatin1String(campo)));
        c.insert(QStringLiteral("CodigoCliente"), cliente);
        c.insert(QStringLiteral("NombreCliente"), nota.Valor(QStringLiteral("Nombre")));
        c.insert(QStringLiteral("PoblacionCliente"), nota.Valor(QStringLiteral("Poblacion")));
        c.insert(QStringLiteral("FechaLlegada"), llegada);
        c.insert(QStringLiteral("FechaRecogida"), recogida);
        c.insert(QStringLiteral("DesdeHoraRecogida"), desdeHora);
        c.insert(QStringLiteral("HastaHoraRecogida"), hastaHora);
        // Added before the articles are looked at, so a note without usable packing rows still has
        // its header.
        cabeceras << c;

        // The note's articles in article order, each with what its packing
        // rows add up to (a package of two rows of one article counts two).
        QMap<QString, TResumenAviso> resumen;
        // Besides the summary the lambda needs the customer and the cache of agreements, all used
        // while the walk is running. Two rows of one article, of 10 and 15 units, leave 25 units
        // in 2 packages, with the gross weights added likewise.
        RecorrerFilasAlbaran(filas, i, albaran, [&](const TFilaListado& f) {
            const QString articulo = f.Texto(QStringLiteral("CodigoArticulo"));
            TResumenAviso& r = resumen[articulo];
            r.Descripcion = f.Texto(QStringLiteral("Descripcion"));
            r.NumeroEnvases += 1;
            r.Cantidad += f.Real(QStringLiteral("Cantidad"));
            r.PesoBruto += f.Real(QStringLiteral("PesoBrutoConEnvase"));
            r.CodigoEnvase = f.Texto(QStringLiteral("CodigoEnvase"));
            // Asked for on each row, but the cache answers from the second row of an article on.
            // Without an agreement the code is left as it was.
            if (const auto e = especificaciones.Leer(cliente, articulo, QStringLiteral("CodigoAlternativo")))
                r.CodigoAlternativo = e->value(0).toString();
        });
        // With no lines to carry the address code there is no point in checking it, so such a note
        // raises no message.
        if (resumen.isEmpty())
            continue;
        // The shipping address code prints as a number; another text is
        // told once for the note and its lines go without it.
        const QString direccion = nota.Texto(QStringLiteral("CodigoDireccionEnvio")).trimmed();
        // Stays false for an empty code, which then leaves the column out without a message.
        bool numerica = false;
        const int codigoDireccion = direccion.toInt(&numerica);
        // The limits are those of a 16-bit integer, the type of the column: 32767 is accepted,
        // while 32768 converts to an int but is treated like a text.
        numerica = numerica && codigoDireccion >= -32768 && codigoDireccion <= 32767;
        // Stands outside the loop over the lines, so a note of six articles gives one message. The
        // listing goes on after it.
        if (!direccion.isEmpty() && !numerica)
            MensajeError(QStringLiteral("¡ El código de dirección de envio debe ser numerico !"));
        // Numbers the articles of this note from 1 in the map's order, so that note and line
        // together stay unique.
        int linea = 1;
        for (auto it = resumen.cbegin(); it != resumen.cend(); ++it, ++linea) {
            const TResumenAviso& r = it.value();
            QHash<QString, QVariant> l =
                LineaArticulo(albaran, linea, r.CodigoEnvase, envases.Envase(r.CodigoEnvase), it.key(), r.Descripcion);
            l.insert(QStringLiteral("CodigoAlternativo"), r.CodigoAlternativo);
            l.insert(QStringLiteral("CantidadArticulo"), r.Cantidad);
            l.insert(QStringLiteral("NumeroEnvases"), r.NumeroEnvases);
            l.insert(QStringLiteral("PesoBruto"), r.PesoBruto);
            // The key is left out instead of being set to 0, which would read as a real address
            // code.
            if (numerica)
                l.insert(QStringLiteral("CodigoDireccionEnvio"), codigoDireccion);
            lineas << l;
        }
    }
    // Reached after a stop as well, with the notes gathered until then; PrepararDatosListado is
    // what tells the caller that the run was cut short.
    EscribirCabecerasYLineas(Impresion, ColumnasCabecera(), cabeceras, ColumnasLineas(), lineas);
}
