// The shipment record of a delivery note and its lines, the Incoterms of
// DHL Express and the European list.
#include "shipping/carriers/DatosExpedicion.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Sistema.h"
#include "purchasing/CorreoDocumentosCompras.h"
#include "sales/TfFACTLALB.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "warehouse/TMDAlmacen.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <stdexcept>

namespace datosExpedicion {

// Turns a delivery note into the data a carrier request needs. One wide query reads the note with
// its customer, currency and delivery address; each recipient field then takes the first source
// that has text, while the sender comes from the company's parameters. Weight and packages fall
// back to the packing list, whose figures may have to be calculated first. Separate routines give
// the note's lines for customs, its printed PDF as base64, and the DHL and European-list lookups.
// Both data routines first hand over to TMDServiciosWebExt when the routine is redefined, and the
// PDF routine works through the listing's shared preset.
QString PrimeroNoVacio(std::initializer_list<QString> Valores)
{
    // Nothing is trimmed here, so a text of blanks counts as a value and stops the search.
    for (const QString& v : Valores)
        if (!v.isEmpty())
            return v;
    return QString();
}

// Cuts at the first occurrence of the separator; a text without it comes back whole, so a single
// value needs no special case at the callers.
QString AntesDe(const QString& Texto, const QString& Separador)
{
    const qsizetype i = Texto.indexOf(Separador);
    return i < 0 ? Texto : Texto.left(i);
}

// A time of day as either engine gives it: a time, a text "HH:MM:SS" or a
// date and time; invalid when none.
QTime HoraDeValor(const QVariant& Valor)
{
    // Null must leave before the conversions below; the invalid time is what the callers test for.
    if (Valor.isNull())
        return QTime();
    if (Valor.typeId() == QMetaType::QTime)
        return Valor.toTime();
    if (Valor.typeId() == QMetaType::QString) {
        const QString t = Valor.toString().trimmed();
        // Eight characters cover "HH:mm:ss" and drop any fraction: "08:30:00.000" gives 08:30:00.
        // For a full date and time the first eight characters are part of the date, so this parse
        // fails and the next line reads the first 19 characters as an ISO date and time.
        const QTime h = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
        return h.isValid() ? h : QDateTime::fromString(t.left(19), Qt::ISODate).time();
    }
    // Any other type goes through a date and time; a value that does not convert yields an invalid
    // time.
    return Valor.toDateTime().time();
}

QString Limpio(const QString& Texto)
{
    return TMDServiciosWeb::QuitarCaracteresXML(Texto);
}

} // namespace datosExpedicion

using namespace datosExpedicion;

// The position of a name here is the index Propiedad() uses in its own array, so a property must
// be added, moved or removed in both lists at the same place.
const QStringList& TMDServiciosWeb_DatosExpedicion::NombresPropiedades()
{
    static const QStringList nombres{
        QStringLiteral("Destinatario_Nombre"),      QStringLiteral("Destinatario_Direccion"),
        QStringLiteral("Destinatario_CodigoPostal"), QStringLiteral("Destinatario_Poblacion"),
        QStringLiteral("Destinatario_Provincia"),   QStringLiteral("Destinatario_Telefono"),
        QStringLiteral("Destinatario_CodigoPais"),  QStringLiteral("Destinatario_PersonaContacto"),
        QStringLiteral("Destinatario_Email"),       QStringLiteral("Destinatario_CodigoCliente"),
        QStringLiteral("Destinatario_CIF"),         QStringLiteral("FechaTransporte"),
        QStringLiteral("HoraTransporte"),           QStringLiteral("Bultos"),
        QStringLiteral("Peso"),                     QStringLiteral("TipoPortes"),
        QStringLiteral("DescripcionMercancia"),     QStringLiteral("AbreviaturaMoneda"),
        QStringLiteral("Incoterms"),                QStringLiteral("FechaAlbaran"),
        QStringLiteral("NumeroAlbaran"),            QStringLiteral("Emisor_Nombre"),
        QStringLiteral("Emisor_Direccion"),         QStringLiteral("Emisor_CodigoPostal"),
        QStringLiteral("Emisor_Poblacion"),         QStringLiteral("Emisor_Provincia"),
        QStringLiteral("Emisor_PersonaContacto"),   QStringLiteral("Emisor_Telefono"),
        QStringLiteral("Emisor_Email"),             QStringLiteral("Emisor_CIF")};
    return nombres;
}

// Looks the name up in NombresPropiedades() and returns the value at the same position: "Bultos"
// is at index 13 in both. The comparison is case-sensitive.
QVariant TMDServiciosWeb_DatosExpedicion::Propiedad(const QString& Nombre) const
{
    // The array is rebuilt from the members on each call, so it reflects the record as it is now;
    // numbers, dates and times keep their own type inside the QVariant.
    const QVariant valores[] = {Destinatario_Nombre,
                                Destinatario_Direccion,
                                Destinatario_CodigoPostal,
                                Destinatario_Poblacion,
                                Destinatario_Provincia,
                                Destinatario_Telefono,
                                Destinatario_CodigoPais,
                                Destinatario_PersonaContacto,
                                Destinatario_Email,
                                Destinatario_CodigoCliente,
                                Destinatario_CIF,
                                FechaTransporte,
                                HoraTransporte,
                                Bultos,
                                Peso,
                                TipoPortes,
                                DescripcionMercancia,
                                AbreviaturaMoneda,
                                Incoterms,
                                FechaAlbaran,
                                NumeroAlbaran,
                                Emisor_Nombre,
                                Emisor_Direccion,
                                Emisor_CodigoPostal,
                                Emisor_Poblacion,
                                Emisor_Provincia,
                                Emisor_PersonaContacto,
                                Emisor_Telefono,
                                Emisor_Email,
                                Emisor_CIF};
    const qsizetype i = NombresPropiedades().indexOf(Nombre);
    return i < 0 ? QVariant() : valores[i];
}

namespace TMDServiciosWebDatos {

// Datos is filled step by step, so when a later step throws, the fields of the earlier steps are
// already set. A caller that catches the exception holds a partly filled record.
void ObtenerDatosExpedicionAlbaran(int NumeroAlbaran, TMDServiciosWeb_DatosExpedicion& Datos,
                                   const QString& OpcionesNombre)
{
    // A redefined routine replaces this one completely: none of the steps below run, neither the
    // fallbacks nor the date checks.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosExpedicionAlbaran"))) {
        TMDServiciosWebExt::ObtenerDatosExpedicionAlbaran(NumeroAlbaran, Datos, OpcionesNombre);
        return;
    }
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        throw std::runtime_error("No hay empresa activa");
    // Each pair is a column of the query and the key its value gets in fila. The keys carry the
    // source because ALBARAN, DIRCCION and CLIENTE share column names. Both the SELECT list and
    // the reading loop follow this order, so a new column needs only a new pair.
    static const char* const kColumnas[][2] = {
        {"A.Incoterms", "Incoterms"},
        {"A.CIF", "CIFAlbaran"},
        {"C.CIF", "CIFCliente"},
        {"D.CIF", "CIFDireccion"},
        {"A.RazonSocial", "RazonSocialAlbaran"},
        {"A.Nombre", "NombreAlbaran"},
        {"D.RazonSocial", "RazonSocialDireccion"},
        {"D.Nombre", "NombreDireccion"},
        {"C.RazonSocial", "RazonSocialCliente"},
        {"C.Nombre", "NombreCliente"},
        {"D.Telefono", "TelefonoDireccion"},
        {"D.PersonaContacto", "PersonaContactoDireccion"},
        {"C.Telefono", "TelefonoCliente"},
        {"C.PersonaContacto", "PersonaContactoCliente"},
        {"C.DirecCorreoElectronico", "EmailCliente"},
        {"M.Abreviatura", "AbreviaturaMoneda"},
        {"A.Direccion", "DireccionAlbaran"},
        {"D.Direccion", "DireccionDireccion"},
        {"C.Direccion", "DireccionCliente"},
        {"A.Poblacion", "PoblacionAlbaran"},
        {"D.Poblacion", "PoblacionDireccion"},
        {"C.Poblacion", "PoblacionCliente"},
        {"A.CodigoPostal", "CodigoPostalAlbaran"},
        {"D.CodigoPostal", "CodigoPostalDireccion"},
        {"C.CodigoPostal", "CodigoPostalCliente"},
        {"A.Provincia", "ProvinciaAlbaran"},
        {"D.Provincia", "ProvinciaDireccion"},
        {"C.Provincia", "ProvinciaCliente"},
        {"A.CodigoPais", "CodigoPaisAlbaran"},
        {"D.CodigoPais", "CodigoPaisDireccion"},
        {"C.CodigoPais", "CodigoPaisCliente"},
        {"A.NumeroBultos", "NumeroBultosAlbaran"},
        {"A.PesoBruto", "PesoBrutoAlbaran"},
        {"A.FechaTransporte", "FechaTransporteAlbaran"},
        {"A.HoraTransporte", "HoraTransporteAlbaran"},
        {"A.TipoPortes", "TipoPortesAlbaran"},
        {"A.CodigoCliente", "CodigoClienteAlbaran"},
        {"A.NumeroAlbaran", "NumeroAlbaran"},
        {"A.Fecha", "FechaAlbaran"}};
    constexpr int n = int(std::size(kColumnas));
    QStringList columnas;
    for (const auto& col : kColumnas)
        columnas << QLatin1String(col[0]);
    QHash<QString, QVariant> fila;
    // The customer and the currency are inner joins, so a note lacking either gives no row, fila
    // stays empty and the transport date check in step 9 throws. The conditions on D belong in the
    // ON clause: in the WHERE they would drop notes that have no delivery address.
    c->ReadRows(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM ALBARAN A JOIN CLIENTE C ON A.CodigoCliente = C.Codigo "
                                     "JOIN MONEDA M ON A.CodigoMoneda = M.Codigo "
                                     "LEFT OUTER JOIN DIRCCION D ON A.CodigoDireccionEnvio = D.CodigoDireccion "
                                     "AND D.Tipo = 'Envio' AND D.CodigoCliente = A.CodigoCliente "
                                     "WHERE A.NumeroAlbaran = ?"),
                {NumeroAlbaran}, n, [&](const QVariant* v) {
                    for (int i = 0; i < n; ++i)
                        fila.insert(QLatin1String(kColumnas[i][1]), v[i]);
                });
    // A missing key or a NULL column becomes an empty text, and blanks are trimmed, so a column
    // holding only spaces does not stop primero() from trying the next source.
    const auto t = [&](const char* Nombre) { return fila.value(QLatin1String(Nombre)).toString().trimmed(); };
    const auto primero = [&](std::initializer_list<const char*> Nombres) {
        for (const char* nombre : Nombres)
            if (!t(nombre).isEmpty())
                return t(nombre);
        return QString();
    };

    // 1. The note's number and date.
    Datos.NumeroAlbaran = fila.value(QStringLiteral("NumeroAlbaran")).toInt();
    Datos.FechaAlbaran = fila.value(QStringLiteral("FechaAlbaran")).toDateTime();
    // 2. The destination's ISO country, Spain when none is known.
    const QString pais = primero({"CodigoPaisAlbaran", "CodigoPaisDireccion", "CodigoPaisCliente"});
    QString iso;
    // CodigoPais is the program's own code, not the ISO one, hence the lookup in PAIS. A code
    // without a row or with a blank ISO value leaves iso empty and falls to the default below.
    if (!pais.isEmpty())
        c->ReadRows(QStringLiteral("SELECT CodigoPaisISO FROM PAIS WHERE Codigo = ?"), {pais}, 1,
                    [&](const QVariant* v) { iso = v[0].toString().trimmed(); });
    Datos.Destinatario_CodigoPais = iso.isEmpty() ? QStringLiteral("ES") : iso;
    // 3. The sender, from the company's parameters.
    QVariant emisor[9];
    // The nine columns are read by position: the index given to e() below is the place in this
    // SELECT, so reordering the columns means renumbering those calls. With no row the sender's
    // fields all end up empty.
    c->ReadRows(QStringLiteral("SELECT PersonaContacto, RazonSocial, Telefono, Direccion, Poblacion, Provincia, "
                               "CodigoPostal, DirecCorreoElectronico, CIF FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
                {}, 9, [&](const QVariant* v) {
                    for (int i = 0; i < 9; ++i)
                        emisor[i] = v[i];
                });
    const auto e = [&](int i) { return Limpio(emisor[i].toString().trimmed()); };
    Datos.Emisor_PersonaContacto = e(0);
    Datos.Emisor_Nombre = e(1);
    Datos.Emisor_Telefono = e(2);
    Datos.Emisor_Direccion = e(3);
    Datos.Emisor_Poblacion = e(4);
    Datos.Emisor_Provincia = e(5);
    Datos.Emisor_CodigoPostal = e(6);
    // The company's field may hold several addresses separated by ";" and only the first is kept.
    Datos.Emisor_Email = AntesDe(e(7), QStringLiteral(";"));
    Datos.Emisor_CIF = e(8);
    // 4. Contact and customer.
    Datos.Destinatario_PersonaContacto = Limpio(primero({"PersonaContactoDireccion", "PersonaContactoCliente"}));
    Datos.Destinatario_CodigoCliente = fila.value(QStringLiteral("CodigoClienteAlbaran")).toInt();
    // 5. The name: the company name first unless the options ask for the name.
    Datos.Destinatario_Nombre =
        Limpio(OpcionesNombre.contains(QLatin1String("NombreORazonSocial=Nombre"))
                   ? primero({"NombreAlbaran", "RazonSocialAlbaran", "NombreDireccion", "RazonSocialDireccion",
                              "NombreCliente", "RazonSocialCliente"})
                   : primero({"RazonSocialAlbaran", "NombreAlbaran", "RazonSocialDireccion", "NombreDireccion",
                              "RazonSocialCliente", "NombreCliente"}));
    // 6. Phone from the delivery address first; the address fields from the note first.
    Datos.Destinatario_Telefono = Limpio(primero({"TelefonoDireccion", "TelefonoCliente"}));
    // Each address field picks its source separately, so a field left blank on the note is filled
    // from the delivery address, or failing that from the customer.
    Datos.Destinatario_Direccion = Limpio(primero({"DireccionAlbaran", "DireccionDireccion", "DireccionCliente"}));
    Datos.Destinatario_Poblacion = Limpio(primero({"PoblacionAlbaran", "PoblacionDireccion", "PoblacionCliente"}));
    Datos.Destinatario_Provincia = Limpio(primero({"ProvinciaAlbaran", "ProvinciaDireccion", "ProvinciaCliente"}));
    Datos.Destinatario_CodigoPostal =
        Limpio(primero({"CodigoPostalAlbaran", "CodigoPostalDireccion", "CodigoPostalCliente"}));
    // 7. One e-mail address.
    Datos.Destinatario_Email = Limpio(AntesDe(AntesDe(t("EmailCliente"), QStringLiteral(";")), QStringLiteral(",")));
    // 8. Tax id.
    Datos.Destinatario_CIF = Limpio(primero({"CIFAlbaran", "CIFCliente", "CIFDireccion"}));
    // 9. Transport date and time: a carrier cannot be asked without them.
    const QVariant fecha = fila.value(QStringLiteral("FechaTransporteAlbaran"));
    const QVariant hora = fila.value(QStringLiteral("HoraTransporteAlbaran"));
    // These checks come before step 11, so a note without a usable date or time is rejected before
    // its packing list is calculated or generated.
    if (fecha.isNull() || !fecha.toDateTime().isValid())
        throw std::runtime_error("La fecha de transporte del albarán no es válida.");
    if (!HoraDeValor(hora).isValid())
        throw std::runtime_error("La hora de transporte del albarán no es válida.");
    Datos.FechaTransporte = fecha.toDateTime();
    Datos.HoraTransporte = HoraDeValor(hora);
    // 10. Carriage.
    Datos.TipoPortes = t("TipoPortesAlbaran");
    // 11. Weight and packages; the packing list only when both are 0.
    Datos.Peso = fila.value(QStringLiteral("PesoBrutoAlbaran")).toDouble();
    // Read as a double first, then truncated: a decimal text such as "3.00" would give 0 with
    // toInt() but gives 3 this way.
    Datos.Bultos = int(fila.value(QStringLiteral("NumeroBultosAlbaran")).toDouble());
    // One non-zero figure is enough to keep the note's own values: 0 kg with 2 packages stays as
    // it is.
    if (Datos.Peso == 0 && Datos.Bultos == 0 && Datos.NumeroAlbaran != 0) {
        // An existing packing list only has its weights calculated; one is generated only when the
        // note has no rows in LPACKING.
        if (c->Scalar(QStringLiteral("SELECT COUNT(*) FROM LPACKING WHERE NumeroAlbaran = ?"), {NumeroAlbaran})
                .toInt()
            != 0)
            TMDFacturacion::CalcularPesosPackingList(NumeroAlbaran);
        else
            TMDFacturacion::GenerarListaEmpaque(NumeroAlbaran);
        // Read again from the table, because fila still holds the weight from before the calls
        // above.
        Datos.Peso =
            c->Scalar(QStringLiteral("SELECT PesoBruto FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran})
                .toDouble();
        // Containers count before packages.
        Datos.Bultos = c->Scalar(QStringLiteral("SELECT MAX(NumeroEnvaseContenedor) FROM LPACKING "
                                                "WHERE NumeroAlbaran = ?"),
                                 {NumeroAlbaran})
                           .toInt();
        // MAX over no rows or only NULLs gives NULL, which toInt() turns into 0 and so leads here.
        // Packages 1 to 8 inside containers 1 and 2 count as 2; without containers they count as
        // 8.
        if (Datos.Bultos == 0)
            Datos.Bultos =
                c->Scalar(QStringLiteral("SELECT MAX(NumeroEnvase) FROM LPACKING WHERE NumeroAlbaran = ?"),
                          {NumeroAlbaran})
                    .toInt();
    }
    // 12. The goods: the lines with an amount, below the text lines.
    QStringList descripciones;
    c->ReadRows(QStringLiteral("SELECT Descripcion FROM LALBARAN WHERE Linea < 9000 AND Importe <> 0 "
                               "AND NumeroAlbaran = ? ORDER BY Linea"),
                {NumeroAlbaran}, 1, [&](const QVariant* v) { descripciones << v[0].toString(); });
    QString mercancia = descripciones.join(QStringLiteral(", "));
    // The pair must go before the single characters: replaced one by one, "A\r\nB" would become
    // "A, , B" instead of "A, B".
    mercancia.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    mercancia.replace(u'\n', QStringLiteral(", "));
    mercancia.replace(u'\r', QStringLiteral(", "));
    if (mercancia.endsWith(u','))
        mercancia.chop(1);
    Datos.DescripcionMercancia = Limpio(mercancia);
    // 13. Currency and the Incoterms code.
    Datos.AbreviaturaMoneda = t("AbreviaturaMoneda");
    // Keeps the code in front of the description: "CIP (Madrid)" becomes "CIP". A text without "
    // (" is kept whole.
    Datos.Incoterms = AntesDe(fila.value(QStringLiteral("Incoterms")).toString(), QStringLiteral(" ("));
}

// Gives one entry per note line whose article exists in ARTICULO; the inner join leaves out lines
// without a matching article.
void ObtenerLineasDetalleExpedicionAlbaran(int NumeroAlbaran, TTMDServiciosWeb_ListaLineasDetalleExpedicion& Lineas)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerLineasDetalleExpedicionAlbaran"))) {
        TMDServiciosWebExt::ObtenerLineasDetalleExpedicionAlbaran(NumeroAlbaran, Lineas);
        return;
    }
    // Cleared before the connection is checked, so without a connection the caller gets an empty
    // list and not the lines of an earlier note. Unlike the shipment record, this routine does not
    // throw in that case.
    Lineas.clear();
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    // Asked once per note, since it applies to all its lines.
    const bool ivaIncluido =
        TMDFacturacion::GetModalidadIVASerie(NumeroAlbaran) == QLatin1String("IVA Incluido");
    c->ReadRows(QStringLiteral("SELECT L.Linea, L.Cantidad, L.Cantidad2, L.Descripcion, L.Precio, L.PorcentajeIVA, "
                               "A.Cambio, R.MasaNeta, L.CodigoArticulo FROM LALBARAN L "
                               "JOIN ALBARAN A ON L.NumeroAlbaran = A.NumeroAlbaran "
                               "JOIN ARTICULO R ON L.CodigoArticulo = R.Codigo "
                               "WHERE L.NumeroAlbaran = ? ORDER BY L.Linea"),
                {NumeroAlbaran}, 9, [&](const QVariant* v) {
                    TMDServiciosWeb_LineaDetalleExpedicion l;
                    l.Numero = v[0].toInt();
                    l.Cantidad = v[1].toDouble();
                    const QString articulo = v[8].toString();
                    // Cantidad2 replaces Cantidad only when the article has an alternative sales
                    // unit and no price lists in that unit. Without MDAlmacen the quantity stays
                    // Cantidad.
                    if (MDAlmacen && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta"))
                        && !MDAlmacen->TieneTarifasEnUnidadAlternativa(articulo, QStringLiteral("Venta")))
                        l.Cantidad = v[2].toDouble();
                    l.Medida = QStringLiteral("PCS");
                    l.Descripcion = v[3].toString();
                    double precio = v[4].toDouble();
                    // Takes the VAT out of the price before the currency conversion: 121 at 21 %
                    // is 121 / 1.21 = 100.
                    if (ivaIncluido)
                        precio = precio / (1 + v[5].toDouble() / 100);
                    // Converts with the note's own Cambio; without ModuloDatos the price stays
                    // unconverted.
                    l.Precio = ModuloDatos ? ModuloDatos->ValorAlCambio(precio, v[6].toDouble(), QString()) : precio;
                    // MasaNeta is the only weight read, so net and gross are equal. It is the
                    // article's figure, not multiplied by the line's quantity.
                    l.PesoNeto = l.PesoBruto = v[7].toDouble();
                    l.ISOCodigoPaisFabricacion = QStringLiteral("ES");
                    Lineas.append(l);
                });
}

// Prints to a temporary file, reads it back as base64 and deletes it. Whatever fails on the way,
// the caller sees an empty text.
QString ObtenerPDFAlbaran(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c || !ModuloDatos)
        return QString();
    int cliente = 0;
    c->ReadRows(QStringLiteral("SELECT CodigoCliente FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran}, 1,
                [&](const QVariant* v) { cliente = v[0].toInt(); });
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    if (carpeta.isEmpty())
        return QString();
    QString guid;
    NuevoGUID(guid);
    // The braces are removed to keep the file name plain; the GUID gives each call its own file,
    // even for the same note.
    guid.remove(u'{').remove(u'}');
    const QString ruta = QDir(carpeta).filePath(guid + u'_' + QString::number(NumeroAlbaran) + QStringLiteral(".pdf"));
    // p refers to the preset the listing itself reads, so setting its fields is how the note
    // reaches the printout. It is reset first so that no filter from an earlier use narrows the
    // selection.
    TPreseleccionAlbaranes& p = PreseleccionAlbaranes();
    p = TPreseleccionAlbaranes();
    p.DesdeAlbaran = p.HastaAlbaran = NumeroAlbaran;
    p.DesdeCliente = p.HastaCliente = cliente;
    // The date range is wide enough not to exclude the note; the number and the customer do the
    // selecting.
    p.DesdeFecha = QDate(1980, 1, 1);
    p.HastaFecha = QDate(3000, 1, 1);
    QString b64;
    // The access check comes first in the condition, so without permission the document is not
    // printed at all.
    if (ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfFACTLALB::Titulo(),
                                              QStringLiteral("Silenciosa"))
        && ImprimirDocumentoEnPdf(QStringLiteral("TfFACTLALB"), QStringLiteral("fFACTLALB"), ruta)) {
        // The listing writes the file before its list action returns.
        QFile f(ruta);
        // f closes at the end of this block, before the file is removed below; Windows would
        // refuse to delete it while open.
        if (f.open(QIODevice::ReadOnly))
            b64 = QString::fromLatin1(f.readAll().toBase64());
    }
    // The preset is shared, so it is emptied on success and failure alike; otherwise the next
    // listing would start limited to this note.
    PreseleccionAlbaranes() = TPreseleccionAlbaranes();
    QFile::remove(ruta);
    return b64;
}

// Takes the code before any "(", trimmed: "EXW (Ex Works)" gives 11. The lookup is case-sensitive,
// and an empty or unlisted code gives 5, the same value as DDP; 0 could not mark an unknown code
// because it stands for CFR.
int ConvertirIncotermsDHL(const QString& Incoterms)
{
    // The positions of DHL Express's enumeration of Incoterms.
    static const QHash<QString, int> kPosiciones{{QStringLiteral("EXW"), 11}, {QStringLiteral("FCA"), 13},
                                                 {QStringLiteral("FAS"), 12}, {QStringLiteral("FOB"), 14},
                                                 {QStringLiteral("CFR"), 0},  {QStringLiteral("CIF"), 1},
                                                 {QStringLiteral("CPT"), 3},  {QStringLiteral("CIP"), 2},
                                                 {QStringLiteral("DDP"), 5},  {QStringLiteral("DAP"), 7}};
    return kPosiciones.value(AntesDe(Incoterms, QStringLiteral("(")).trimmed(), 5);
}

bool EsPaisUE(const QString& CodigoPais, const QString& CodigoPostal)
{
    // Great Britain left the Union and its goods need customs data;
    // Northern Ireland (postcodes "BT") still trades goods as inside it.
    static const QString kLista =
        QStringLiteral(",AT,BE,BG,DE,CY,CZ,DK,EE,FI,FR,GR,HU,IE,IT,LT,LU,LV,MT,NL,PL,PT,RO,SE,SI,SK,HR,MC,");
    // Only the case is normalised; a country code with blanks around it does not match.
    const QString codigo = CodigoPais.toUpper();
    // The postcode matters only for GB: "BT1 1AA" gives true, "SW1A 1AA" gives false.
    if (codigo == QLatin1String("GB"))
        return CodigoPostal.trimmed().toUpper().startsWith(QLatin1String("BT"));
    // The commas on both sides make the match a whole code: "A" is searched as ",A," and not found
    // inside ",AT,", and an empty code is searched as ",," which does not occur.
    return kLista.contains(u',' + codigo + u',');
}

} // namespace TMDServiciosWebDatos
