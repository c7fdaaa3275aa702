// The TicketBAI documents of a run of invoices, on SQLite (or PostgreSQL
// with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of Gipuzkoa of its own with
// FW_BENCH_FACTURAS invoices (1,000 by default) of one line each, chained
// one after another, and a signing certificate made by openssl, and
// measures, FW_BENCH_VECES times (1 by default), median shown:
//   - TMDTicketBAI::GenerarYFirmarTicketBAI of every invoice in turn, each
//     in a transaction of its own as invoicing calls it: its
//     document built from the fiscal invoice and chained to the previous
//     one's stored document, signed, validated against the schema, stored
//     in BLOBTAB and its signature written into the invoice;
//   - the reference: signing and validating alone, the same documents
//     (built beforehand, not timed) written to a file, signed and
//     validated one by one.
// Between runs the stored documents and signatures are removed (not
// timed). Each figure is the median wall time, the median CPU time of the
// process and the statements the program asked for.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBTable.h"
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/TbcFirmas.h"
#include "platform/services/TbcUtilidades.h"
#include "platform/widgets/MessageService.h"
#include "sales/TMDFacturacion.h"
#include "tax/ticketbai/TMDTicketBAI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <stdexcept>

namespace benchTicketBAI {

// Invoices are numbered from here without gaps: 1,000 of them run from 500001 to 501000. CargarTb,
// FaseGenerarTb and the loop in main that builds the reference documents all count from this
// value. The SERIE row written by CargarTb has Codigo 5 and six digits, in keeping with these
// numbers, so change the two together.
constexpr int kPrimeraFacturaTb = 500001;

// Writes everything the invoices need in a single transaction, so the tables must exist already
// and hold none of these keys. Each invoice has one delivery note with one line, and all three
// share the number n. Huella is the fingerprint returned by CertificadoTb, stored with the
// company's parameters. Any failed write ends the load with an exception.
void CargarTb(fw::db::TDbConnection& C, int Facturas, const QString& Huella)
{
    const QDateTime dia(QDate(2026, 6, 2), QTime(0, 0));
    QList<QVariantList> albaranes, lineas, facturas;
    for (int i = 0; i < Facturas; ++i) {
        const int n = kPrimeraFacturaTb + i;
        // The base goes round from 100 to 106, so neighbouring invoices differ in their amounts.
        // For i = 3 it is 103, which gives 21.63 of tax at 21 % and a total of 124.63.
        const double base = 100 + i % 7;
        albaranes << QVariantList{n, dia, 31, 1.0};
        // The last value is the line's NumeroFactura: it ties the line to the invoice of the same
        // number as its note.
        lineas << QVariantList{n, 1, 31, QStringLiteral("Pieza"), 1.0, base, base, 21.0, n};
        // The values go by position and must keep the order of the FACTURA column names passed to
        // InsertarPorLotes below. The last one, NumeroFacturaAnterior, makes the chain: null for
        // the first invoice, then n - 1, so 500002 points to 500001.
        facturas << QVariantList{n,
                                 dia,
                                 QStringLiteral("10:00:00"),
                                 31,
                                 QStringLiteral("12345678Z"),
                                 QStringLiteral("Cliente"),
                                 QStringLiteral("ES"),
                                 QStringLiteral("Nacional"),
                                 1.0,
                                 base,
                                 21.0,
                                 base * 0.21,
                                 base * 1.21,
                                 i == 0 ? QVariant() : QVariant(n - 1)};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ALBARAN"), {"NumeroAlbaran", "Fecha", "CodigoCliente", "Cambio"},
                              albaranes, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoCliente", "Descripcion", "Cantidad", "Precio",
                               "Importe", "PorcentajeIVA", "NumeroFactura"},
                              lineas, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("FACTURA"),
                              {"NumeroFactura", "Fecha", "Hora", "CodigoCliente", "CIF", "RazonSocial", "CodigoPais",
                               "Origen", "Cambio", "BaseImponible1", "PorcentajeIVA1", "ImporteIVA1", "TotalFactura",
                               "NumeroFacturaAnterior"},
                              facturas, 500);
    // Customer 31 is the one that every note, line and invoice above refers to, with the same CIF
    // and country as the invoices carry.
    for (const char* sql :
         {"INSERT INTO CLIENTE (Codigo, Nombre, Origen, CIF, CodigoPais) VALUES (31, 'Cliente', 'Nacional', "
          "'12345678Z', 'ES')",
          "INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('ES', 'España', 'ES')",
          "INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (5, 6, 'Facturas')",
          "INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"})
        fwbench::EjecutarBench(C, QLatin1String(sql));
    // Written apart from the fixed rows because the fingerprint is only known at run time and goes
    // in as a parameter. Iva1 is the same 21 % used in the lines and invoices.
    if (!C.Exec(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, Iva1, TipoCambioInvertido, CIF, RazonSocial, "
                               "HuellaDigitalCertificado) VALUES (1, 21, 'NO', 'B00000034', 'Fábrica S.A.', ?)"),
                {Huella})
             .Ok())
        throw std::runtime_error("no se pudieron escribir los parámetros");
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// A signing certificate made by openssl, in the user's store.
QString CertificadoTb(const QString& Carpeta)
{
    QProcess p;
    // With -nodes the private key is written without a passphrase, so openssl does not stop to ask
    // for one. The certificate lasts two days, enough because each run of the program makes a new
    // one.
    p.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Fabrica de Prueba", "-days", "2",
             "-keyout", Carpeta + "/clave.pem", "-out", Carpeta + "/cert.pem"});
    // An openssl that cannot be started also makes waitForFinished return false, so it ends in the
    // same exception as one that fails or takes over two minutes.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("openssl no hizo el certificado");
    QFile a(Carpeta + "/clave.pem"), b(Carpeta + "/cert.pem"), c(Carpeta + "/todo.pem");
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || !c.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se pudo leer el certificado");
    // ImportarPem is given a single file, so the key and the certificate are joined in one, key
    // first.
    c.write(a.readAll() + b.readAll());
    // Closing flushes the buffered bytes; the import below opens the file by its name and could
    // otherwise find it incomplete.
    c.close();
    QString huella, motivo;
    if (!fw::services::TAlmacenCertificados().ImportarPem(Carpeta + "/todo.pem", huella, motivo))
        throw std::runtime_error(motivo.toStdString());
    return huella;
}

// Puts the database back as CargarTb left it, as far as generation changes it, so that every run
// starts with no stored document and no signature. Medir receives it as a step separate from the
// one it times.
void DeshacerTb(fw::db::TDbConnection& C)
{
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM BLOBTAB"));
    fwbench::EjecutarBench(C, QStringLiteral("UPDATE FACTURA SET FirmaFactura = '', SituacionTBAI = ''"));
}

// Each invoice's document inside a transaction of its own, as invoicing
// asks for it inside the invoice's.
void FaseGenerarTb(fw::db::TDbConnection& C, int Facturas)
{
    // The ascending order matters: each document is chained to the stored one of the invoice
    // before, which must therefore be committed or at least written first.
    for (int i = 0; i < Facturas; ++i) {
        if (!C.BeginTransaction())
            throw std::runtime_error("no se pudo empezar la factura");
        QString r;
        TMDTicketBAI::GenerarYFirmarTicketBAI(kPrimeraFacturaTb + i, r);
        // An empty r means success. When it holds a reason, Commit is not reached and the
        // exception ends the whole measurement, so no figure comes from a run with failed
        // invoices.
        if (!r.isEmpty() || !C.Commit())
            throw std::runtime_error(r.toStdString());
    }
}

// Signs and validates ready-made documents without touching the database, so its time can be set
// against that of FaseGenerarTb. The signer and the validator are made once for the whole run, not
// once per document.
void FaseFirmarTb(const QStringList& Documentos, const QString& Huella, const QString& Carpeta)
{
    fw::services::TbcTicketBAI firmante;
    fw::services::TbcUtilidades utilidades;
    // The same 32 bytes, and below the same policy address, as main saves in
    // CfgOrganismoTributario. Keep both places equal, or the two measurements would no longer sign
    // with the same policy data.
    const QString hash = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
    for (const QString& d : Documentos) {
        const QString archivo = QDir(Carpeta).filePath(QStringLiteral("referencia.xml"));
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("no se pudo escribir");
        f.write(d.toUtf8());
        // The signer opens the file by name, so the text has to be flushed to disk before the
        // call.
        f.close();
        QString error;
        if (!firmante.Firmar(archivo, Huella, QString(), QStringLiteral("https://politica.example/tbai.pdf"), hash,
                             error))
            throw std::runtime_error(error.toStdString());
        // The signed document is a file of its own, whose name is derived from that of the
        // unsigned one; it is this file that is validated.
        const QString firmado = fw::services::TbcTicketBAI::ArchivoFirmado(archivo);
        const QString r = utilidades.ValidarXMLConEsquema(firmado, QStringLiteral("ticketBaiV1-2.xsd"),
                                                          TMDTicketBAI::CarpetaEsquemasXSD());
        if (!r.isEmpty())
            throw std::runtime_error(r.toStdString());
        // Every document reuses the same two names. Removing both files keeps the next turn from
        // validating a signed file left by this one.
        QFile::remove(firmado);
        QFile::remove(archivo);
    }
}

} // namespace benchTicketBAI

using namespace benchTicketBAI;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int facturas = qEnvironmentVariableIsSet("FW_BENCH_FACTURAS")
                             ? qEnvironmentVariableIntValue("FW_BENCH_FACTURAS")
                             : 1000;
    // An unset or non-numeric variable reads as 0, which becomes one run, as does a negative
    // number.
    const int veces = qMax(1, qEnvironmentVariableIntValue("FW_BENCH_VECES"));
    try {
        fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
        // Holds the key, the certificate and the reference's working files. Being local to the try
        // block, it is deleted with its contents on an exception too, and as it is declared before
        // empresa it outlives it.
        QTemporaryDir carpeta;
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        TMDTicketBAI::SetCarpetaEsquemasXSD(QStringLiteral(FW_CARPETA_XSD));
        fwbench::TEmpresaBench empresa(QStringLiteral(FW_SCHEMA_DIR), &app);
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"ALBARAN", "LALBARAN", "FACTURA", "CLIENTE", "PAIS", "SERIE", "MONEDA", "PARAGENE",
                             "BLOBTAB", "ARTICULO", "PARACONT", "PARAFACT"});
        // The certificate comes before the load because CargarTb writes its fingerprint into
        // PARAGENE.
        const QString huella = CertificadoTb(carpeta.path());
        CargarTb(c, facturas, huella);
        TMDFacturacion::CrearMDFacturacion(empresa.Servicios);
        const QString hash = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
        TMDFacturacion::GuardarConfiguracion(QStringLiteral("CfgOrganismoTributario"),
                                             QStringLiteral("[TBAI]\r\nModo=Real\r\nURLPoliticaFirma=https://"
                                                            "politica.example/tbai.pdf\r\nHashPoliticaFirma=")
                                                 + hash + QStringLiteral("\r\nVersion=1.2\r\n"));
        // The company of Gipuzkoa, as the central data module reads it.
        if (!empresa.Servicios->CreacionTablaOK(QStringLiteral("EMPRESA"), QStringLiteral("DatabaseGeneral"), QString(), 0))
            throw std::runtime_error("no se pudo crear EMPRESA");
        fw::db::TDbConnection& general = *empresa.Servicios->DatabaseGeneral()->Conexion();
        // Clears the way for the row below, in case the table already has a company 1.
        general.Exec(QStringLiteral("DELETE FROM EMPRESA WHERE Codigo = 1"));
        if (!general.Exec(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre, Configuracion) VALUES (1, 'Uno', "
                                         "'OrganismoTributario=Gipuzkoa')"))
                 .Ok())
            throw std::runtime_error(general.LastError().Text.toStdString());
        // The two tables live in different databases: EMPRESA in the general one, PARAGENE in the
        // company's own.
        ModuloDatos->Empresa->SetConnection(empresa.Servicios->DatabaseGeneral());
        ModuloDatos->Empresa->SetTableName(QStringLiteral("EMPRESA"));
        ModuloDatos->ParamGenerales->SetConnection(empresa.Servicios->Database());
        ModuloDatos->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        // The order of the tests counts: a table is opened before it is searched, and
        // TieneTicketBAI is asked for only once both are open. Any answer but SI stops the program
        // here, before anything is timed.
        if (!ModuloDatos->AbrirEIniciarTablaOK(ModuloDatos->Empresa) || !ModuloDatos->Empresa->FindKey({1})
            || !ModuloDatos->AbrirEIniciarTablaOK(ModuloDatos->ParamGenerales)
            || TMDFacturacion::ParametroGeneral("TieneTicketBAI") != QLatin1String("SI"))
            throw std::runtime_error("la empresa no tiene TicketBAI: "
                                     + TMDFacturacion::ParametroGeneral("OrganismoTributario").toStdString());

        const fwbench::TMedida generar =
            fwbench::Medir(veces, [&] { DeshacerTb(c); }, [&] { FaseGenerarTb(c, facturas); });
        // The same documents, built beforehand (chained as they were).
        QStringList documentos;
        // This has to follow the timed runs: the chaining needs the previous invoices' stored
        // documents, which the last run left in place.
        for (int i = 0; i < facturas; ++i) {
            QString xml;
            TMDTicketBAI::GenerarXMLTicketBAI(kPrimeraFacturaTb + i, xml);
            documentos << xml;
        }
        const fwbench::TMedida firmar =
            fwbench::Medir(veces, [&] { FaseFirmarTb(documentos, huella, carpeta.path()); });
        std::printf("motor %s, %d facturas, %d veces\n", empresa.PG ? "postgresql" : "sqlite", facturas, veces);
        std::printf("generar, firmar, validar y guardar: %.0f ms (CPU %.0f ms, %lld sentencias)\n", generar.Ms,
                    generar.CpuMs, static_cast<long long>(generar.Sentencias));
        std::printf("firmar y validar solos:             %.0f ms (CPU %.0f ms)\n", firmar.Ms, firmar.CpuMs);
        // What exceeds 1 is the share of building, chaining and storing: 3,000 ms against 2,000 ms
        // prints 1.50.
        std::printf("razón: %.2f (pared), %.2f (CPU)\n", generar.Ms / firmar.Ms, generar.CpuMs / firmar.CpuMs);
        TMDTicketBAI::SetCarpetaEsquemasXSD(QString());
        // Deleted while empresa, whose Servicios it was created with, is still alive; empresa goes
        // at the end of this block.
        delete MDFacturacion;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
