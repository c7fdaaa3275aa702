// The Facturae routine: the invoice read and checked, the document written,
// saved where the user chooses, checked against its schema when the
// program has it, and signed with the firm's certificate.
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "edi/facturae/DocumentoFacturae.h"
#include "edi/facturae/Facturae.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/services/TbcFirmas.h"
#include "platform/services/TbcUtilidades.h"
#include "sales/TotalesVentas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace TMDOdette {

namespace {

// The outer joins keep the invoice row even when its currency, payment method, customer or country
// has no match; the joined columns are then null. The country is matched by its name as stored on
// the invoice, so CodigoPaisISO depends on F.Pais being spelled as in PAIS.
const QString kConsultaFactura = QStringLiteral(
    "SELECT F.NumeroFactura, F.Fecha, F.CIF, F.Nombre, F.Direccion, F.CodigoPostal, F.Poblacion, F.Provincia, "
    "F.Pais, F.CodigoMoneda, F.NumeroFacturaRectificada, F.TipoFacturaRectificativa, F.ClaveTipoFactura, "
    "F.DtoComercial, F.DtoEspecial, F.DtoPPago, F.ImportePortes, F.ImporteEmbalaje, F.Seguros, F.Fletes, "
    "F.RgoFinanciacion, F.ImporteDtoComercial, F.ImporteDtoEspecial, F.ImporteDtoPPago, F.ImporteRgoFinanciacion, "
    "F.ImporteBruto, F.BaseImponible1, F.BaseImponible2, F.BaseImponible3, F.PorcentajeIVA1, F.PorcentajeIVA2, "
    "F.PorcentajeIVA3, F.ImporteIVA1, F.ImporteIVA2, F.ImporteIVA3, F.PorcentajeRgo1, F.PorcentajeRgo2, "
    "F.PorcentajeRgo3, F.ImporteRgo1, F.ImporteRgo2, F.ImporteRgo3, F.TotalFactura, F.ImporteAnticipo, "
    "F.PorcentajeRetencionIRPF, F.ImporteRetencionIRPF, F.Cambio, F.PorcentajeIVAPortes, F.PorcentajeRgoPortes, "
    "M.Abreviatura AS DescripcionMoneda, FP.SituacionEfectoPago, FP.CodigoPagoFacturae, "
    "FP.DomiciliacionFactura, CL.Codigo, CL.Nombre AS NombreCliente, CL.Direccion AS DireccionCliente, "
    "CL.CodigoPostal AS CPostalCliente, CL.Pais AS PaisCliente, CL.Poblacion AS PoblacionCliente, "
    "CL.Provincia AS ProvinciaCliente, CL.CIF AS CIFCliente, CL.Origen AS OrigenCliente, CL.Instrucciones, "
    "PA.CodigoPaisISO AS CodigoPaisISO FROM FACTURA F LEFT OUTER JOIN MONEDA M ON F.CodigoMoneda = M.Codigo "
    "LEFT OUTER JOIN FPAGO FP ON F.CodigoFPago = FP.Codigo LEFT OUTER JOIN CLIENTE CL ON F.CodigoCliente = CL.Codigo "
    "LEFT OUTER JOIN PAIS PA ON F.Pais = PA.Nombre WHERE F.NumeroFactura = ?");

// The delivery-note lines that carry this invoice number. A line whose article is not in ARTICULO
// stays, without an EAN code, while the inner join leaves out a line without its ALBARAN header.
// The column names are a contract with kConsultaLineasObra: both fill the same list, so a column
// added to one is needed in the other.
const QString kConsultaLineasAlbaran = QStringLiteral(
    "SELECT L.NumeroAlbaran, L.CodigoArticulo, L.Linea, L.Version, L.Descripcion, L.DescripcionAmpliada, "
    "L.Cantidad, L.Precio, L.Importe, L.Dto1, L.Dto2, L.Dto3, L.NumeroRegistro, L.LineaRegistro, L.PorcentajeIVA, "
    "L.PorcentajeRgo, A.CodigoEAN, AL.Fecha, AL.CodigoMoneda, AL.SuPedido FROM LALBARAN L LEFT OUTER JOIN ARTICULO A "
    "ON L.CodigoArticulo = A.Codigo JOIN ALBARAN AL ON L.NumeroAlbaran = AL.NumeroAlbaran "
    "WHERE L.NumeroFactura = ? ORDER BY L.NumeroAlbaran, L.Linea");

// The lines of a works invoice, under the same names.
const QString kConsultaLineasObra = QStringLiteral(
    "SELECT L.NumeroFactura AS NumeroAlbaran, L.CodigoPartida AS CodigoArticulo, L.Linea, '' AS Version, "
    "L.Descripcion, L.DescripcionAmpliada, L.Cantidad, L.Precio, L.Importe, L.Dto1, 0 AS Dto2, 0 AS Dto3, "
    "L.CodigoObra AS NumeroRegistro, L.CodigoCapitulo AS LineaRegistro, L.PorcentajeIVA, L.PorcentajeRgo, "
    "A.CodigoEAN, AL.Fecha, AL.CodigoMoneda, '' AS SuPedido FROM LFACTROB L LEFT OUTER JOIN ARTICULO A "
    "ON L.CodigoPartida = A.Codigo JOIN FACTROB AL ON L.NumeroFactura = AL.NumeroFactura "
    "WHERE L.NumeroFactura = ? ORDER BY L.NumeroFactura, L.Linea");

// The bills: with the firm's bank account named on each ("I"), or with the
// account stored on the bill.
const QString kConsultaCobrosBanco = QStringLiteral(
    "SELECT C.NumeroOrden, C.Importe, C.FechaVencimiento, B.CodigoIBAN FROM COBRO C LEFT OUTER JOIN BANCO B "
    "ON C.CodigoBanco = B.Codigo WHERE C.NumeroEfecto = ? ORDER BY C.NumeroOrden");
// Gives the same four column names as kConsultaCobrosBanco, so whoever reads Vencimientos need not
// know which of the two queries ran.
const QString kConsultaCobros = QStringLiteral(
    "SELECT NumeroOrden, Importe, FechaVencimiento, CodigoIBAN FROM COBRO WHERE NumeroEfecto = ? ORDER BY NumeroOrden");

const QString kFiltroGuardar = QStringLiteral("Archivos XML (*.xml *.XML);;Todos los Archivos (*.*)");

// Builds the schema's file name from the version: "3.2.1" gives "Facturaev3_2_1.xsd". The name has
// to match the file in the schema folder, or the schema counts as absent.
QString EsquemaVersion(const QString& Version)
{
    // A copy, because QString::replace changes the string it is called on and the parameter is
    // const.
    QString v = Version;
    return QStringLiteral("Facturaev") + v.replace(u'.', u'_') + QStringLiteral(".xsd");
}

// The signature applies to Facturae invoices when the firm names no
// document kinds, or names this one.
bool FirmaAplicable(const QString& Modos)
{
    // The commas put round the list make the test match whole entries only: "Otros,Factura-E"
    // becomes ",Otros,Factura-E," and matches, while "Factura-E2" does not. A space beside a comma
    // or another letter case also prevents the match.
    return Modos.isEmpty() || (u',' + Modos + u',').contains(QLatin1String(",Factura-E,"), Qt::CaseSensitive);
}

// The invoice's totals by the sales totals engine, from its header and the
// lines the document lists, as the invoicing run totalled them: the charges
// are those the invoice carries, and the prices are without VAT (only those
// bear a withholding). False, with the reason, when the engine refuses them
// without figures.
bool TotalesVentaFacturae(const Facturae::TFacturaeEnCurso& d, fw::funciones::TTotalesVenta& Totales, QString& Motivo)
{
    // Checked before anything else because the connection is dereferenced further down to build
    // the engine's reader.
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        Motivo = QStringLiteral("No hay ninguna empresa activa");
        return false;
    }
    const TFilaEDI& f = d.Factura;
    const auto n = [&f](const char* Campo) { return f.Numero(QLatin1String(Campo)); };
    fw::funciones::TDocumentoVenta documento;
    documento.CodigoMoneda = static_cast<int>(n("CodigoMoneda"));
    documento.Cambio = n("Cambio");
    documento.DtoComercial = n("DtoComercial");
    documento.DtoEspecial = n("DtoEspecial");
    documento.DtoPPago = n("DtoPPago");
    documento.RgoFinanciacion = n("RgoFinanciacion");
    documento.TipoPortes = QStringLiteral("En Factura");
    documento.ImportePortes = n("ImportePortes");
    documento.ImporteEmbalaje = n("ImporteEmbalaje");
    documento.Seguros = n("Seguros");
    documento.Fletes = n("Fletes");
    documento.PorcentajeIVAPortes = n("PorcentajeIVAPortes");
    documento.PorcentajeRgoPortes = n("PorcentajeRgoPortes");
    documento.PorcentajeRetencionIRPF = n("PorcentajeRetencionIRPF");
    // Filled by position, so the order of the values must follow the fields of the engine's line
    // type. The stored Importe is handed over as it is; price and discounts are not used to work
    // it out again.
    for (const TFilaEDI& l : d.Lineas)
        documento.Lineas.append({static_cast<int>(l.Numero(QStringLiteral("Linea"))),
                                 l.Numero(QStringLiteral("Cantidad")), l.Numero(QStringLiteral("Importe")),
                                 l.Numero(QStringLiteral("PorcentajeIVA")), l.Numero(QStringLiteral("PorcentajeRgo")),
                                 0});
    QString motivo;
    if (fw::funciones::CalculaTotalesDocumentoVenta(fw::funciones::LectorConexion(*c), documento, QString(), Totales,
                                                    &motivo))
        return true;
    // A surcharge without a free slot keeps its figures; a fourth pair of
    // rates gives none.
    Motivo = motivo;
    // With this one reason the answer is true although Motivo is filled, so a caller must look at
    // the answer first and read Motivo only when it is false.
    return motivo == fw::funciones::kSinBasesSuficientes;
}

} // namespace

QString CarpetaEsquemasFacturae()
{
    // The program folder from the configuration goes first; Qt's own application folder serves
    // only when that is empty.
    const QString programa = ConfiguracionPrograma().DirectorioEjecutable();
    return CarpetaArchivosPrograma(programa.isEmpty() ? QCoreApplication::applicationDirPath() : programa,
                                   QStringLiteral("XSD/facturae"));
}

// Returns before the save dialog is accepted leave Archivo and Motivo empty and Valido false,
// which the mail channel takes as stopped or cancelled. Once a file is chosen, Archivo stays set
// and a failure shows as a filled Motivo with Valido false. Keep the two cases apart when adding a
// return.
TFacturaeGenerada GenerarFacturaeComprobada(int NumeroFactura, const std::array<QString, 4>& Centros, bool Version32,
                                            bool Version321, bool Version322, const QString& Propuesto,
                                            bool EsquemaObligatorio)
{
    TFacturaeGenerada r;
    // A redefined routine replaces everything below, the invoice checks and the save dialog
    // included. It receives only the file name to fill in; the centres, version flags and proposed
    // name are not passed to it.
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("GenerarFacturae"))) {
        // The firm's own routine writes, checks and signs as it sees fit.
        TMDOdetteExt::GenerarFacturae(r.Archivo);
        const QString firmado = fw::services::TbcFacturaE::ArchivoFirmado(r.Archivo);
        if (!r.Archivo.isEmpty() && QFileInfo::exists(firmado))
            r.Firmado = firmado;
        // On this path Valido says only that the named file exists; the schema and the signature
        // are left to the firm's routine.
        r.Valido = !r.Archivo.isEmpty() && QFileInfo::exists(r.Archivo);
        return r;
    }
    Facturae::TFacturaeEnCurso d;
    d.NumeroFactura = NumeroFactura;
    d.Version = Facturae::VersionFacturae(Version32, Version321);
    // Version322 does not take part in choosing the version: with all three flags off the document
    // is still 3.2.2, but without the corrected invoice's date.
    d.FechaRectificada = Version322;
    for (std::size_t i = 0; i < Centros.size(); ++i)
        d.Centros[i] = Centros[i].trimmed();
    if (!GrabacionEDI::LeerFilaEDI(kConsultaFactura, {NumeroFactura}, d.Factura))
        return r;
    // The answer is not tested here: without a row there is no CIF, and the first check below
    // stops the run. Of several rows the one with the lowest IdRegistro is used.
    GrabacionEDI::LeerFilaEDI(QStringLiteral("SELECT CIF, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, "
                                             "DirecCorreoElectronico, ModoAplicHuellaDigital FROM PARAGENE "
                                             "ORDER BY IdRegistro LIMIT 1"),
                              {}, d.Empresa);
    const TFilaEDI& f = d.Factura;

    // The checks, each one stopping with its warning.
    if (d.Empresa.Texto(QStringLiteral("CIF")).trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("Debe definir el CIF de su empresa en Parámetros Globales"));
        return r;
    }
    if (f.Texto(QStringLiteral("CIF")).trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("El cliente no tiene el CIF definido"));
        return r;
    }
    // Trimmed first because the code is taken from the first two characters; a leading space would
    // otherwise turn a good "04" into an invalid one.
    if (Facturae::MedioPagoFacturae(f.Texto(QStringLiteral("CodigoPagoFacturae")).trimmed()).isEmpty()) {
        MensajeAviso(QStringLiteral("El código de Forma de Pago de Factura-e no es un valor válido. Revisa la tabla "
                                    "de Formas de Pago."));
        return r;
    }
    // A corrective invoice must say how it corrects, an invoice needs a
    // taxable base and lines: the schemas take no document without them.
    const QString tipoRectificativa = f.Texto(QStringLiteral("TipoFacturaRectificativa")).trimmed();
    // The type matters only when a corrected invoice is named, and must then be one of the two
    // words exactly, without accents and in this letter case.
    if (!f.Texto(QStringLiteral("NumeroFacturaRectificada")).trimmed().isEmpty()
        && tipoRectificativa != QLatin1String("Sustitucion") && tipoRectificativa != QLatin1String("Diferencias")) {
        MensajeAviso(QStringLiteral("Debe indicar el tipo de factura rectificativa."));
        return r;
    }
    // Each base is compared with 0 on its own, not their sum, so a credit of -100 passes, and so
    // do bases of 100 and -100 that cancel out.
    if (f.Numero(QStringLiteral("BaseImponible1")) == 0 && f.Numero(QStringLiteral("BaseImponible2")) == 0
        && f.Numero(QStringLiteral("BaseImponible3")) == 0) {
        MensajeAviso(QStringLiteral("La factura no tiene bases imponibles."));
        return r;
    }
    if (!GrabacionEDI::LeerFilasEDI(kConsultaLineasAlbaran, {NumeroFactura}, d.Lineas))
        return r;
    // The works lines are read only when no delivery-note line was found, so the two kinds never
    // mix in one document.
    if (d.Lineas.isEmpty() && !GrabacionEDI::LeerFilasEDI(kConsultaLineasObra, {NumeroFactura}, d.Lineas))
        return r;
    if (d.Lineas.isEmpty()) {
        MensajeAviso(QStringLiteral("La factura no tiene líneas."));
        return r;
    }
    // Has to come after the lines are read, since the engine works from d.Lineas. Without a
    // withholding the engine is not called and BaseRetenida keeps its 0.
    if (f.Numero(QStringLiteral("ImporteRetencionIRPF")) != 0) {
        fw::funciones::TTotalesVenta totales;
        QString motivo;
        if (!TotalesVentaFacturae(d, totales, motivo)) {
            MensajeAviso(motivo);
            return r;
        }
        d.BaseRetenida = totales.BaseRetencionIRPF;
    }
    // "I" takes each bill's IBAN from the firm's bank, other values from the bill itself. Only a
    // failed read stops the run; an invoice without bills goes on with an empty list.
    const bool domiciliada = f.Texto(QStringLiteral("DomiciliacionFactura")).trimmed() == QLatin1String("I");
    if (!GrabacionEDI::LeerFilasEDI(domiciliada ? kConsultaCobrosBanco : kConsultaCobros, {NumeroFactura},
                                    d.Vencimientos))
        return r;

    // "NO" is set beforehand, so the long descriptions go in only when the answer comes back as
    // exactly "SI".
    QString ampliadas = QStringLiteral("NO");
    MensajeConfirmacion(QStringLiteral("¿Desea incorporar las descripciones ampliadas?"), QStringLiteral("NO"),
                        ampliadas);
    d.DescripcionesAmpliadas = ampliadas == QLatin1String("SI");

    // The three writers share this object, which remembers the elements still open. They must run
    // in this order, as the last one closes what the first one opened.
    Facturae::TTextoFacturae texto;
    Facturae::EscribirCabeceraFacturae(texto, d);
    Facturae::EscribirCuerpoFacturae(texto, d);
    Facturae::EscribirCierreFacturae(texto);

    // Where to save it: cancelled, nothing is written, signed or told.
    QString archivo = Propuesto;
    int filtro = 1;
    // The name goes in as the proposal and comes back as the user's choice, so from here on
    // archivo, not Propuesto, is the file to work with.
    if (!PuertaPantallas().DialogoGuardarArchivo(nullptr, QString(), kFiltroGuardar, archivo, filtro))
        return r;
    // Set before writing on purpose: if the save fails, the caller sees a file name with a reason
    // and can report it instead of taking the run for a cancelled one.
    r.Archivo = archivo;

    QSaveFile salida(archivo);
    const QByteArray bytes = texto.Bytes();
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed open
    // or short write leaves an existing file of that name untouched. The byte count is compared
    // because write can return fewer bytes, or -1.
    const bool grabado = salida.open(QIODevice::WriteOnly) && salida.write(bytes) == bytes.size() && salida.commit();
    // A signed copy beside it is an earlier document's, and goes: only this
    // run's signature may stand next to this document.
    const QString firmado = fw::services::TbcFacturaE::ArchivoFirmado(archivo);
    // The old signed copy is removed only after the new document is saved; a failed save leaves it
    // alone. Both failure branches skip the schema and the signature, and Valido stays false.
    if (!grabado) {
        MensajeAviso(
            QStringLiteral("¡El directorio indicado no existe, o no tiene permisos para guardar en esta ubicación!"));
        r.Motivo = QStringLiteral("no se ha podido guardar el archivo ") + archivo;
    } else if (QFileInfo::exists(firmado) && !QFile::remove(firmado)) {
        r.Motivo = QStringLiteral("no se ha podido borrar la copia firmada anterior ") + firmado;
        MensajeAviso(QStringLiteral("Error: ") + r.Motivo);
    } else {
        // The published schema before the signature: when the program has
        // it, or always when the document is to leave the program.
        const QString carpeta = CarpetaEsquemasFacturae();
        const QString esquema = EsquemaVersion(d.Version);
        if (QFileInfo::exists(QDir(carpeta).filePath(esquema))) {
            // Checks the file on disk, so it must follow the commit. An empty answer means that
            // the document meets the schema.
            const QString motivo = fw::services::TbcUtilidades().ValidarXMLConEsquema(archivo, esquema, carpeta);
            if (!motivo.isEmpty()) {
                // What the schema says was shown just below; the reason
                // names the schema.
                r.Motivo = QStringLiteral("no cumple el esquema ") + esquema;
                MensajeAviso(QStringLiteral("Error: ") + motivo);
            }
        } else if (EsquemaObligatorio) {
            // When the schema is not compulsory its absence leaves Motivo empty, and the document
            // goes on to the signature unchecked.
            r.Motivo = QStringLiteral("no se encuentra el esquema ") + esquema + QStringLiteral(" en ") + carpeta;
        }
        // Without a data module the thumbprint is empty, which leads to the unsigned branch below.
        const QString huella =
            ModuloDatos ? ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica().trimmed() : QString();
        // Motivo doubles as the failure flag: any reason set above keeps the document from being
        // signed.
        if (r.Motivo.isEmpty()) {
            if (!huella.isEmpty()
                && FirmaAplicable(d.Empresa.Texto(QStringLiteral("ModoAplicHuellaDigital")).trimmed())) {
                fw::services::TbcFacturaE firmador;
                QString motivo;
                if (!firmador.FirmarFacturaE(archivo, huella, motivo)) {
                    r.Motivo = QStringLiteral("no se ha podido firmar: ") + motivo;
                    MensajeAviso(QStringLiteral("Error: ") + motivo);
                } else if (!QFileInfo::exists(firmado)) {
                    // The signer's success is not enough; the copy must be there. As any earlier
                    // copy was removed above, a file found now was written by this run.
                    r.Motivo = QStringLiteral("no se ha escrito la copia firmada ") + firmado;
                } else {
                    r.Firmado = firmado;
                }
            } else {
                // Being unsigned is no failure here: Motivo stays empty, so the document is still
                // valid and Firmado is empty.
                MensajeAviso(QStringLiteral("¡Ud. está enviando un Factura-e sin firma!"));
            }
        }
        r.Valido = r.Motivo.isEmpty();
    }
    MensajeAviso(QStringLiteral("¡Ud. está generando el formato Factura-e v") + d.Version + QStringLiteral(".!"));
    return r;
}

QString GenerarFacturae(int NumeroFactura, const QString& OficinaContable, const QString& OrganoGestor,
                        const QString& UnidadTramitadora, const QString& OrganoProponente, bool Version32,
                        bool Version321, bool Version322)
{
    // Padded with zeros to eight digits: invoice 1234 proposes "FacE00001234.xml", and a longer
    // number is not cut. The name is the same on each run for an invoice, unlike the mail
    // channel's.
    const QString propuesto = QDir(ConfiguracionPrograma().DirectorioTemporal())
                                  .filePath(QStringLiteral("FacE%1.xml").arg(NumeroFactura, 8, 10, QLatin1Char('0')));
    // Only the chosen name is handed on, while Valido and Motivo are dropped. A non-empty answer
    // therefore tells where the user chose to save, not that the file was written, met its schema
    // or was signed.
    return GenerarFacturaeComprobada(NumeroFactura, {OficinaContable, OrganoGestor, UnidadTramitadora, OrganoProponente},
                                     Version32, Version321, Version322, propuesto, false)
        .Archivo;
}

} // namespace TMDOdette
