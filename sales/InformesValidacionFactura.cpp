// The three validation reports before invoicing: the company's fiscal
// parameters and certificates, the invoices of a selection table, and the
// prepared invoices about to become final. Each gathers its findings and
// gives one HTML page, or nothing when all is well; they only read.
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/FuncionesBaseDatos.h"
#include "data/TIdentificadoresFiscales.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"

#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <utility>

namespace informesValidacionFactura {

// The general title heads the report on the company's parameters; the provisional one heads both
// reports on invoices. The third text is an option looked for anywhere in the caller's options,
// with no value read.
const QString kTituloGeneral = QStringLiteral("INFORME DE VALIDACIÓN PREVIA DE FACTURACIÓN");
const QString kTituloProvisional = QStringLiteral("INFORME DE VALIDACIÓN PREVIA DE FACTURACIÓN PROVISIONAL");
const QString kSinCertificados = QStringLiteral("DesactivarValidacionCertificados");

// The page of the findings: repeated lines once, errors then warnings,
// each block under its heading; empty when no line is a finding. The
// findings carry their own markup (their data already escaped).
QString Informe(const QString& Titulo, const QString& Hallazgos, const QString& ColorError)
{
    QString unicas;
    // The same finding can be gathered many times, for instance once per invoice, so repeats go
    // first. Findings must therefore end in \r\n and name their invoice or note wherever each one
    // has to stay visible.
    QuitarLineasRepetidas(Hallazgos, QStringLiteral("\r\n"), unicas);
    QString errores, avisos;
    for (const QString& linea : unicas.split(QStringLiteral("\r\n"))) {
        // The mark at the very start of the line decides its block. A line with neither mark is
        // dropped, as is the empty piece left after the last separator.
        if (linea.startsWith(QLatin1String("$Error$")))
            errores += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<font color=\"") + ColorError + QStringLiteral("\">")
                       + linea + QStringLiteral("</font>\r\n");
        else if (linea.startsWith(QLatin1String("$Warning$")))
            avisos += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<font color=\"orange\">") + linea
                      + QStringLiteral("</font>\r\n");
    }
    QString informe;
    if (!errores.isEmpty())
        informe += QStringLiteral("\r\n")
                   + TfGENEINIC::FmtTextoHTML(
                       QStringLiteral("Color=Rojo"),
                       QStringLiteral("Los siguientes errores deben subsanarse antes de continuar con el proceso:"))
                   + QStringLiteral("\r\n\r\n") + errores;
    if (!avisos.isEmpty())
        informe += QStringLiteral("\r\nLos siguientes avisos puede que deban tenerse en cuenta antes de continuar con "
                                  "el proceso:\r\n\r\n")
                   + avisos;
    // Each heading is added only with its block, so blank text here means there were no findings.
    // Callers rely on the empty result: ValidarFacturacionProvisional goes on only when it gets
    // one.
    if (informe.trimmed().isEmpty())
        return QString();
    // The size is scaled only when a GUI application is running; under a plain core application,
    // or none, it stays at 2.
    const int tamano = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? ScaleValue(2) : 2;
    informe = QStringLiteral("<font face=\"Segoe UI\" size=\" %1\">  <center><b><font color=\"blue\">").arg(tamano)
              + Titulo + QStringLiteral("</font></b></center><hr>") + informe + QStringLiteral("</font>");
    // Line ends become <br> only now, because the splitting above and the headings all work with
    // \r\n.
    return informe.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

// A certificate check: a valid one expiring within a month warns, one that
// is not valid is an error with its reason and expiry; a check the
// installation lacks is an error of its own.
QString Certificado(const std::function<bool(const QString&, QDateTime&, QString&)>& Comprobar,
                    const QString& Huella, const QString& SinServicio)
{
    // Calling an empty std::function would throw, so a missing check is turned into a finding
    // before the call.
    if (!Comprobar)
        return QStringLiteral("$Error$ - ") + SinServicio + QStringLiteral("\r\n");
    QDateTime caducidad;
    QString motivo;
    if (Comprobar(Huella, caducidad, motivo)) {
        // A valid certificate without a known expiry gives no warning. With one, today plus a
        // month is compared: on 10 March, an expiry of 5 April warns and one of 20 April does not.
        if (caducidad.isValid() && TModuloDatosModulo::Hoy().addMonths(1) > caducidad)
            return QStringLiteral(
                "$Warning$ - Revise su certificado. La fecha de caducidad está próxima a su expiración.\r\n");
        return QString();
    }
    // The reason comes from the check as plain text and the page is HTML, so it is escaped here;
    // Informe inserts findings as they are.
    return QStringLiteral("$Error$ - ") + motivo.toHtmlEscaped() + QStringLiteral(" (Fecha de expiración: ")
           + QLocale().toString(caducidad, QLocale::ShortFormat) + QStringLiteral(")\r\n");
}

QString CertificadoTicketBAI(const TEntornoFiscalFactura& e)
{
    // A missing thumbprint gives no finding here, since there is no certificate to look up;
    // ComprobarParametrosFiscales is where missing thumbprints are reported.
    if (!e.TicketBAI || e.HuellaFirmaElectronica.isEmpty())
        return QString();
    return Certificado(TMDFacturacion::ServiciosFiscales().EsCertificadoValidoTicketBAI, e.HuellaFirmaElectronica,
                       kTicketBAINoDisponible);
}

QString CertificadoVRQ(const TEntornoFiscalFactura& e)
{
    if (!e.VRQ || e.HuellaOrganismoTributario.isEmpty())
        return QString();
    return Certificado(TMDFacturacion::ServiciosFiscales().EsCertificadoVigenteVRQ, e.HuellaOrganismoTributario,
                       kVRQNoDisponible);
}

// The number in this label also keeps equal findings of different invoices apart when Informe
// removes repeated lines.
QString EtiquetaFactura(qlonglong Factura)
{
    return TfGENEINIC::FmtTextoHTML(QStringLiteral("Negrita"), QStringLiteral("N.Factura: "))
           + TfGENEINIC::FmtTextoHTML(QStringLiteral("Negrita,Color=Rojo"), QString::number(Factura));
}

} // namespace informesValidacionFactura

using namespace informesValidacionFactura;

// Keeps the first appearance of each piece, in order, and a final separator if the text had one.
// With "," as separator, "a,b,a," splits into a, b, a and an empty piece; the last is removed, the
// second a is skipped, and the result is "a,b,". Resultado must not be the same string as Texto,
// because it is cleared before Texto is read.
void QuitarLineasRepetidas(const QString& Texto, const QString& Separador, QString& Resultado)
{
    Resultado.clear();
    if (Texto.isEmpty())
        return;
    QStringList partes = Texto.split(Separador);
    const bool final = Texto.endsWith(Separador);
    if (final)
        partes.removeLast();
    QStringList unicas;
    QSet<QString> vistas;
    for (const QString& p : partes)
        if (!vistas.contains(p)) {
            vistas.insert(p);
            unicas << p;
        }
    Resultado = unicas.join(Separador);
    if (final)
        Resultado += Separador;
}

// Collects every missing or invalid parameter instead of stopping at the first, so the user sees
// them all in one page. Without TicketBAI or VRQ nothing is required and the report stays empty.
void TMDFacturacion::ComprobarParametrosFiscales(const QString& Opciones, QString& Informe)
{
    Informe.clear();
    const TEntornoFiscalFactura e = LeerEntornoFiscalFactura();
    if (!e.TicketBAI && !e.VRQ)
        return;
    QString h;
    if (e.RazonSocial.isEmpty())
        h += QStringLiteral("$Error$ - Debe rellenar los parámetros globales de empresa con su Razón Social.\r\n");
    if (e.CIF.isEmpty())
        h += QStringLiteral("$Error$ - Debe rellenar los parámetros globales de empresa con su CIF.\r\n");
    else if (!TIdentificadoresFiscales::EsDocumentoNacionalValido(e.CIF))
        h += QStringLiteral("$Error$ - El CIF de los parámetros globales de empresa no es válido.\r\n");
    if (!Opciones.contains(kSinCertificados)) {
        // With VRQ active the signature thumbprint is not demanded, whether or not TicketBAI is
        // active too.
        if (e.HuellaFirmaElectronica.isEmpty() && !e.VRQ)
            h += QStringLiteral("$Error$ - Debe rellenar los parámetros globales de certificados con la Huella para la "
                                "Firma Electrónica.\r\n");
        // Any organism whose text contains "Bizkaia" is exempt from this thumbprint, which
        // includes the "Bizkaia-140" that needs the activity code below.
        if (!e.OrganismoTributario.contains(QLatin1String("Bizkaia")) && e.HuellaOrganismoTributario.isEmpty())
            h += QStringLiteral("$Error$ - Debe rellenar los parámetros globales de certificados con la Huella para el "
                                "Organismo Tributario.\r\n");
        if (e.TipoUbicacionCertificado.isEmpty())
            h += QStringLiteral("$Error$ - Debe rellenar los parámetros globales de certificados con el Tipo de "
                                "Ubicación del Certificado.\r\n");
    }
    if (e.OrganismoTributario.contains(QLatin1String("Bizkaia-140")) && e.CodigoEpigrafe.isEmpty())
        h += QStringLiteral("$Error$ - Debe rellenar los parámetros globales de empresa con el Código de Epígrafe.\r\n");
    // The parameter Informe hides the function of the same name, so the call has to be qualified.
    Informe = informesValidacionFactura::Informe(kTituloGeneral, h, QStringLiteral("red"));
}

// Reads the selection table once and works from memory: first the checks per invoice, then those
// per delivery note, all gathered in one text. The report is also empty when the table name is
// missing or not accepted, or there is no connection.
void TMDFacturacion::ValidarFacturasTemporales(const QString& Opciones, QString& Informe)
{
    Informe.clear();
    const QString tabla = OpcionFactura(Opciones, QStringLiteral("TablaTemporal="), QStringLiteral("\r\n"));
    fw::db::TDbConnection* c = Conexion();
    // The name is joined into the SQL text, where a bound parameter cannot stand for a table, so
    // it must pass the name check before the query is built.
    if (tabla.isEmpty() || !EsNombreTablaFactura(tabla) || !c)
        return;
    const TEntornoFiscalFactura e = LeerEntornoFiscalFactura();
    QString h;
    if (!Opciones.contains(kSinCertificados))
        h += CertificadoTicketBAI(e) + CertificadoVRQ(e);
    // Per invoice: its number of lines, and goods and services apart for a
    // foreign customer.
    struct TFacturaSeleccion {
        qlonglong Numero, Cliente, Lineas;
    };
    // The selection's rows of an invoice, read once: the invoices (by
    // number and customer), their notes' lines and the notes (each with
    // the lowest invoice it goes to) come from them, in key order. The
    // selection's key columns are never empty.
    struct TFilaSeleccion {
        qlonglong Factura, Cliente, Albaran, Linea;
    };
    QList<TFilaSeleccion> seleccion;
    c->ReadRows(QStringLiteral("SELECT NumeroFactura, CodigoCliente, NumeroAlbaran, Linea FROM ") + tabla
                    + QStringLiteral(" WHERE NumeroFactura <> 0"),
                {}, 4, [&](const QVariant* v) {
                    seleccion.append({static_cast<qlonglong>(fw::db::NumeroDeValor(v[0])),
                                      static_cast<qlonglong>(fw::db::NumeroDeValor(v[1])),
                                      static_cast<qlonglong>(fw::db::NumeroDeValor(v[2])),
                                      static_cast<qlonglong>(fw::db::NumeroDeValor(v[3]))});
                });
    std::map<std::pair<qlonglong, qlonglong>, qlonglong> lineasFactura;
    std::map<qlonglong, qlonglong> facturaAlbaran;
    for (const TFilaSeleccion& f : seleccion) {
        if (f.Linea != 0)
            ++lineasFactura[{f.Factura, f.Cliente}];
        if (f.Albaran != 0) {
            // try_emplace leaves an existing entry alone, so a lower invoice number has to replace
            // it explicitly.
            const auto [it, nuevo] = facturaAlbaran.try_emplace(f.Albaran, f.Factura);
            if (!nuevo && f.Factura < it->second)
                it->second = f.Factura;
        }
    }
    QList<TFacturaSeleccion> facturas;
    for (const auto& [clave, lineas] : lineasFactura)
        facturas.append({clave.first, clave.second, lineas});
    for (const TFacturaSeleccion& f : facturas) {
        // The limit applies only under TicketBAI or VRQ: 975 lines pass, 976 are an error.
        if ((e.TicketBAI || e.VRQ) && f.Lineas > 975)
            h += QStringLiteral("$Error$ - ") + EtiquetaFactura(f.Numero) + QStringLiteral(", Líneas: ")
                 + QString::number(f.Lineas)
                 + QStringLiteral(". La factura tiene un número excesivo de líneas (Máx: 975).\r\n");
        // The customer's whole row, as the note's checks read it next: one
        // read for both while an invoicing run is in course.
        QString origen, clave, cif;
        // If the customer is not found the three texts stay empty, the country key falls back to
        // "1", and the invoice counts as not foreign.
        TFilaFactura cliente;
        if (LeerFilaFactura(*c, QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {f.Cliente}, cliente,
                            &ColumnasClienteFactura())) {
            const auto texto = [&](const char* Campo) {
                const QVariant v = cliente.Valor(QLatin1String(Campo));
                return v.isValid() ? v.toString().trimmed() : QString();
            };
            origen = texto("Origen");
            clave = texto("ClaveIdPaisResidencia");
            cif = texto("CIF");
        }
        if (clave.isEmpty())
            clave = QStringLiteral("1");
        // An "Extracomunitario" customer is foreign only with a country key other than "1", so one
        // with an empty key is not. A CIF starting with N is enough by itself, whatever the
        // origin.
        const bool extranjero = origen.contains(QLatin1String("Intracomunitario"))
                                || (origen.contains(QLatin1String("Extracomunitario")) && clave != QLatin1String("1"))
                                || cif.startsWith(u'N');
        if (!extranjero)
            continue;
        // The accounting functions of the articles of the invoice's lines.
        QHash<qlonglong, QList<qlonglong>> lineasPorAlbaran;
        for (const TFilaSeleccion& l : seleccion)
            if (l.Factura == f.Numero && l.Albaran != 0 && l.Linea != 0)
                lineasPorAlbaran[l.Albaran] << l.Linea;
        QSet<QString> funciones;
        // One query per note brings all its lines, and the callback keeps those that belong to
        // this invoice, since a note can be split between invoices. Lines whose article is not in
        // ARTICULO drop out through the join.
        for (auto it = lineasPorAlbaran.cbegin(); it != lineasPorAlbaran.cend(); ++it)
            c->ReadRows(QStringLiteral("SELECT L.Linea, A.TipoFuncionContable FROM LALBARAN L JOIN ARTICULO A ON "
                                       "A.Codigo = L.CodigoArticulo WHERE L.NumeroAlbaran = ?"),
                        {it.key()}, 2, [&](const QVariant* v) {
                            if (it.value().contains(static_cast<qlonglong>(fw::db::NumeroDeValor(v[0]))))
                                funciones.insert(v[1].toString().trimmed());
                        });
        // The set holds distinct functions: two or more mean a mixed invoice. With "Servicios"
        // alone, the origin has to contain " SP" or "Nacional".
        if (funciones.size() > 1)
            h += QStringLiteral("$Error$ - ") + EtiquetaFactura(f.Numero)
                 + QStringLiteral(". No es posible entregar bienes y servicios en la misma factura.\r\n");
        else if (funciones.size() == 1 && *funciones.cbegin() == QLatin1String("Servicios")
                 && !origen.contains(QLatin1String(" SP")) && !origen.contains(QLatin1String("Nacional")))
            h += QStringLiteral("$Error$ - ") + EtiquetaFactura(f.Numero)
                 + QStringLiteral(". El Origen es incorrecto para la entrega de servicios.\r\n");
    }
    // Per delivery note, in the series of the invoice it goes to.
    for (const auto& [numero, factura] : facturaAlbaran) {
        const int albaran = static_cast<int>(numero);
        const int serie = SerieDeNumeroFactura(*c, factura, QStringLiteral("Facturas"));
        QString r;
        ValidarAlbaranAFacturar(albaran, QStringLiteral("CodigoSerie=") + QString::number(serie), r);
        h += r;
    }
    Informe = informesValidacionFactura::Informe(kTituloProvisional, h, QStringLiteral("black"));
}

// Runs in two stages: the company's parameters first, and the invoices only if those gave no
// finding. Otherwise the caller gets the parameters' report alone.
void TMDFacturacion::ValidarFacturacionProvisional(const QString& Opciones, QString& Informe)
{
    // Empty options are passed, so the certificate parameters are checked even if the caller's
    // options ask to leave them out.
    ComprobarParametrosFiscales(QString(), Informe);
    if (!Informe.isEmpty())
        return;
    QString opciones;
    for (const char* clave : {"TablaTemporal=", "TablaLTemporal="}) {
        const QString valor = OpcionFactura(Opciones, QLatin1String(clave), QStringLiteral("\r\n"));
        // Only the keys the caller gave are passed on, rewritten from separate lines to a comma
        // list. Tables T1 and L1 become ",TablaTemporal=T1,TablaLTemporal=L1".
        if (Opciones.contains(QLatin1String(clave)))
            opciones += QStringLiteral(",") + QLatin1String(clave) + valor;
    }
    QList<qlonglong> facturas;
    for (const QString& n :
         OpcionFactura(Opciones, QStringLiteral("FacturasProvisionales="), QStringLiteral("|\r\n")).split(u','))
        facturas << n.trimmed().toLongLong();
    const TEntornoFiscalFactura e = LeerEntornoFiscalFactura();
    // Only the TicketBAI certificate is checked directly; for VRQ each invoice goes through the
    // service's "Validar" operation instead.
    QString h = CertificadoTicketBAI(e);
    if (e.VRQ) {
        const auto& validar = ServiciosFiscales().EnviarFacturaVerifactu;
        const QString modo = Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional"))
                                 ? QStringLiteral("FacturacionProvisional")
                                 : QString();
        for (qlonglong f : facturas) {
            const QString resultado = validar ? validar(f, QStringLiteral("Validar"), modo) : kVRQNoDisponible;
            // The answer counts as a finding only if it contains "Error:"; it is plain text, so it
            // is escaped before joining the page.
            if (resultado.contains(QLatin1String("Error:")))
                h += QStringLiteral("$Error$ - ") + resultado.toHtmlEscaped() + QStringLiteral("\r\n");
        }
    }
    for (qlonglong f : facturas) {
        QString r;
        ValidarFacturaProvisional(f, opciones, r);
        h += r;
    }
    Informe = informesValidacionFactura::Informe(kTituloProvisional, h, QStringLiteral("black"));
}
