// The TicketBAI identifier of an invoice and the address of its QR code,
// both closed by a CRC-8 check.
#include "tax/ticketbai/TMDTicketBAI.h"

#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"

#include <array>

namespace identificadorTicketBAI {

// The table of the polynomial x^8 + x^2 + x + 1.
const std::array<quint8, 256>& TablaCRC8()
{
    // Built once, on the first call. Each entry is the remainder of one byte after eight shifts: 1
    // becomes 0x80 after seven of them, and the eighth drops the top bit and applies 0x07, so
    // entry 1 is 7.
    static const std::array<quint8, 256> tabla = [] {
        std::array<quint8, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint8 crc = static_cast<quint8>(i);
            for (int b = 0; b < 8; ++b)
                crc = static_cast<quint8>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
            t[static_cast<size_t>(i)] = crc;
        }
        return t;
    }();
    return tabla;
}

// The first Ancho characters of the text, padded on the left with blanks.
QString Ajustado(const QString& Texto, int Ancho)
{
    // The result has exactly Ancho characters: with a width of 9, an eight-character text gains
    // one leading blank and a ten-character one loses its last.
    return Texto.left(Ancho).rightJustified(Ancho, u' ');
}

// The address of the territory's QR service: the installation's host
// (HostQR in the TicketBAI configuration) or the territory's own, and the
// territory's path.
QString DireccionBaseQR()
{
    const QString organismo = TMDFacturacion::ParametroGeneral("OrganismoTributario");
    QString host, ruta, porDefecto;
    const bool pruebas = TMDTicketBAI::EsModoPruebasTBAI();
    // Bizkaia is recognised anywhere in the name, while the other two must match exactly. Any
    // other territory gives an empty base address.
    if (organismo.contains(QLatin1String("Bizkaia"))) {
        porDefecto = QStringLiteral("https://batuz.eus");
        ruta = QStringLiteral("/QRTBAI/");
    } else if (organismo == QLatin1String("Gipuzkoa")) {
        porDefecto = QStringLiteral("https://tbai.egoitza.gipuzkoa.eus");
        ruta = QStringLiteral("/qr/");
    } else if (organismo == QLatin1String("Araba")) {
        porDefecto = pruebas ? QStringLiteral("https://pruebas-ticketbai.araba.eus")
                             : QStringLiteral("https://ticketbai.araba.eus");
        ruta = QStringLiteral("/TBAI/QRTBAI/");
    } else {
        return QString();
    }
    // The test key is chosen here by hand, and only for Araba, so the lookup is told to ignore the
    // mode and adds no suffix of its own.
    host = TMDTicketBAI::GetValorConfiguracionTBAI(
        pruebas && organismo == QLatin1String("Araba") ? QStringLiteral("HostQRPruebas") : QStringLiteral("HostQR"),
        true);
    if (host.isEmpty())
        host = porDefecto;
    // The path begins with a slash, so those at the end of a configured host are dropped to avoid
    // a double one.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + ruta;
}

} // namespace identificadorTicketBAI

namespace TMDTicketBAI {

using namespace identificadorTicketBAI;

// Goes byte by byte through the table, starting from 0. An empty text gives 000, and a single byte
// of value 1 gives 007.
QString CRC8TicketBAI(const QString& Texto)
{
    const std::array<quint8, 256>& tabla = TablaCRC8();
    quint8 crc = 0;
    for (const char b : Texto.toUtf8())
        crc = tabla[static_cast<quint8>(crc ^ static_cast<quint8>(b))];
    return QStringLiteral("%1").arg(crc, 3, 10, QLatin1Char('0'));
}

QString CodificarURL(const QString& Texto)
{
    static const QString reservados = QStringLiteral("!#$%&'()*+,/:;=?[]");
    QString r;
    r.reserve(Texto.size() * 3);
    // Each source character is looked at once, so the percent sign of an inserted code is not
    // encoded again: a/b% becomes a%2Fb%25. Characters outside the list, blanks included, pass
    // unchanged.
    for (const QChar c : Texto) {
        if (reservados.contains(c))
            r += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

// The identifier is built first because the QR address contains it. Both outputs are emptied at
// the start, so a false return never leaves old values.
bool GetIdentificadorTBAI(qlonglong NumeroFactura, QString& Identificador, QString& URLQR)
{
    Identificador.clear();
    URLQR.clear();
    const TLecturaConfiguracionTBAI lectura;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (NumeroFactura == 0 || !c)
        return false;
    QDate fecha;
    QString firma, auxiliar, terceros;
    c->ReadRows(QStringLiteral("SELECT Fecha, FirmaFactura, NumeroFacturaAuxiliar, EsFacturaTerceros FROM FACTURA "
                               "WHERE NumeroFactura = ?"),
                {NumeroFactura}, 4, [&](const QVariant* v) {
                    // An empty date becomes an invalid QDate, which later leaves the date part of
                    // the identifier blank instead of printing a placeholder day.
                    const QDateTime f = fw::db::FechaDeValor(v[0]);
                    fecha = fw::EsFechaVacia(f) ? QDate() : f.date();
                    firma = v[1].toString().trimmed();
                    auxiliar = v[2].toString().trimmed();
                    terceros = v[3].toString().trimmed();
                });
    // Also covers an invoice that was not found, since firma then stays empty.
    if (firma.isEmpty())
        return false;

    // The identifier: the issuer's tax id, the issue date read as a date,
    // the start of the signature.
    QString empresa, cif;
    if (ModuloDatos)
        empresa = ModuloDatos->GetDatosEmpresaContable(static_cast<int>(NumeroFactura));
    ValorParametro(QStringLiteral("CIF"), empresa, cif);
    const QString dia = fecha.isValid() ? fecha.toString(QStringLiteral("ddMMyy")) : QString();
    // With a valid date this is 5+9+1+6+1+13+1 = 36 characters, and the check makes 39. The check
    // covers the closing hyphen too.
    const QString base = QStringLiteral("TBAI-") + Ajustado(cif.trimmed(), 9) + u'-' + dia + u'-' + Ajustado(firma, 13)
                         + u'-';
    Identificador = base + CRC8TicketBAI(base);

    // The QR address: series, number and the total as the stored document
    // wrote it.
    QString s, nf = QString::number(NumeroFactura);
    // Third-party invoices go with their auxiliary number and an empty series.
    if (terceros == QLatin1String("SI")) {
        nf = auxiliar;
    } else {
        const int serie = ModuloDatos ? ModuloDatos->GetSerie(static_cast<int>(NumeroFactura), QStringLiteral("Facturas"))
                                      : 0;
        if (serie > 0) {
            s = QString::number(serie);
            // The number carries its series in front, which is sent apart: series 12 and number
            // 1200345 give s=12 and nf=00345.
            if (nf.startsWith(s))
                nf = nf.mid(s.size());
        }
    }
    QString i = GetValorXMLFactura(QStringLiteral("TBAI"), NumeroFactura, QStringLiteral("<ImporteTotalFactura>"),
                                   QStringLiteral("</ImporteTotalFactura>"));
    // The error text must not end up inside the address; the amount is left empty instead.
    if (i.startsWith(QLatin1String("Error:")))
        i.clear();
    const QString direccion = DireccionBaseQR() + QStringLiteral("?id=") + CodificarURL(Identificador)
                              + QStringLiteral("&s=") + s + QStringLiteral("&nf=") + nf + QStringLiteral("&i=") + i;
    // The check is taken over the whole address before cr is added, with the identifier already
    // encoded, so any change to the order or encoding of the parameters changes it.
    URLQR = direccion + QStringLiteral("&cr=") + CRC8TicketBAI(direccion);
    return true;
}

} // namespace TMDTicketBAI
