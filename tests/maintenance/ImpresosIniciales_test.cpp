// The print templates a company starts with. The program started in an
// empty folder (its first start: it creates its databases, company 1 and
// the company's templates) prints every listing and document that prints
// through a template, to a PDF whose text carries the document's title,
// without a template written by hand; the demo rows of the purchasing
// templates go in beside them. On the data layer: the table IMPRESO is made
// with them, and a template already there keeps its text.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/Arranque.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/ImpresosIniciales.h"
#include "data/PuertaPantallas.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/format/Regional.h"
#include "printing/TfListadoImpreso.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

namespace {

// A window that prints through a template: how the menu opens it, the
// template it finds on a new company and what its PDF must show.
struct TListadoConPlantilla {
    // Two rows may name the same window class: TfCALILINS and TfPRODLDOF appear twice, once for
    // each document type the window prints, and Tipo2 tells the rows apart.
    const char* Clase;
    const char* Nombre;
    // The TipoDocumento of the template. The archive test compares the sorted list of these with
    // the types found in the template files, so a type must be spelled here exactly as in its
    // file, accents and blanks included.
    const char* Tipo;
    // The template's code, which must be both the one the window has chosen and the only one it
    // offers. It is read as Latin-1, while the title and the values are read as UTF-8 and may
    // carry accents.
    const char* Plantilla;
    const char* Titulo;
    const char* Dato; // a value of the document printed
    bool Paginado; // its page footer numbers the pages
    // It holds the object name of a QRadioButton in the window. Null leaves the type the window
    // opens with.
    const char* Tipo2 = nullptr; // the radio button of the window's second type
    // Fields the selection requires, "Campo=Valor;…" ("HOY": today's date).
    const char* Rellenar = nullptr;
    // Further values of the document printed, "|" between them.
    const char* Datos = nullptr;
};

// One row for each template in schema/IMPRESOS, 39 in all. Codes and types are compared as whole
// lists and the size is the expected number of rows in IMPRESO, so a template added to or taken
// from that folder needs the same change here. Each Dato and Datos value must come from a row that
// Documentos inserts: ALB-9, for example, is the NumeroAlbaran of its ENTRADA row. The order of
// the rows is free, since the expected codes and types are sorted before they are compared.
const TListadoConPlantilla kListados[] = {
    {"TfMANTLPIZ", "fMANTLPIZ", "Pizarra", "PIZARRA", "PIZARRA DE MANTENIMIENTO", "Fuga de aceite", true},
    {"TfMANTLDPL", "fMANTLDPL", "Plan Mantenimiento", "PLANMANT", "PLAN DE MANTENIMIENTO", "Engrase de guías", true},
    {"TfMANTLDRE", "fMANTLDRE", "Lista Recambios", "RECAMBIOS", "LISTA DE RECAMBIOS", "Correa dentada", true},
    {"TfMANTLDAV", "fMANTLDAV", "Averia", "AVERIA", "AVISO DE AVERÍA", "Gotea el cabezal", true},
    {"TfCALILFVE", "fCALILFVE", "Ficha Vida Equipo", "FICHAVIDA", "FICHA DE VIDA DEL EQUIPO", "SN-4411", true},
    {"TfMANTLEEQ", "fMANTLEEQ", "Etiqueta Equipo", "ETIQEQUIPO", "ETIQUETA DE EQUIPO", "CNC-01", false},
    {"TfALMALDMO", "fALMALDMO", "Movimiento Almacen", "MOVALMACEN", "MOVIMIENTO DE ALMACÉN", "Tornillo M8", false},
    {"TfALMALFAR", "fALMALFAR", "Ficha Articulo", "FICHAARTIC", "FICHA DE ARTÍCULO", "Tornillo M8", true},
    {"TfCCOMLDOC", "fCCOMLDOC", "Pedido Proveedor", "PEDIDOPROV", "PEDIDO A PROVEEDOR", "TORN-8", true},
    {"TfCCOMLDRE", "fCCOMLDRE", "Registro Entrada", "REGENTRADA", "REGISTRO DE ENTRADA", "ALB-9", true},
    {"TfCCOMLETI", "fCCOMLETI", "Etiqueta Recepcion", "ETIQRECEP", "ETIQUETA DE RECEPCIÓN", "TORN-8", false},
    {"TfCCOMLFAC", "fCCOMLFAC", "Factura Proveedor", "FACTPROV", "FACTURA DE PROVEEDOR", "FP-3", true},
    {"TfCCOMLDSO", "fCCOMLDSO", "Solicitud Material", "SOLMATERIAL", "SOLICITUD DE MATERIAL", "ARA-8", true},
    {"TfCCOMLDH1", "fCCOMLDH1", "Homologacion", "HOMOLOGA", "PROVEEDORES HOMOLOGADOS", "ISO 9001", true},
    {"TfCCOMLDH2", "fCCOMLDH2", "Homologacion 2", "HOMOLOGA2", "ARTÍCULOS HOMOLOGADOS", "TORN-8", true},
    {"TfOPROLDOF", "fOPROLDOF", "Oferta Proveedor", "OFERTAPROV", "OFERTA DE PROVEEDOR", "Tuerca M8", true},
    {"TfOPROLDSO", "fOPROLDSO", "Solicitud Oferta", "SOLOFERTA", "SOLICITUD DE OFERTA", "Muelle 12", true},
    {"TfOCLILDOF", "fOCLILDOF", "Oferta Cliente", "OFERTACLI", "OFERTA A CLIENTE", "Brida DN50", true},
    {"TfCALILINS", "fCALILINS", "Inspeccion Recepcion", "INSPRECEP", "INFORME DE INSPECCIÓN DE RECEPCIÓN", "TORN-8",
     true},
    {"TfCALILINS", "fCALILINS", "Inspeccion OF", "INSPOF", "INFORME DE INSPECCIÓN DE OF / OT", "Diámetro exterior",
     true, "InspeccionOF"},
    {"TfCALILETI", "fCALILETI", "Etiqueta Operacion", "ETIQOPER", "ETIQUETA DE OPERACIÓN", "TORN-8", false,
     "EtiquetaInspeccionOF"},
    {"TfCALILGAM", "fCALILGAM", "Gama Control", "GAMACONTROL", "GAMA DE CONTROL", "Diámetro exterior", true},
    {"TfCALILDNC", "fCALILDNC", "No Conformidad", "NOCONFORM", "INFORME DE NO CONFORMIDAD", "Rebaba en el borde", true},
    {"TfCALILCER", "fCALILCER", "Certificado Calidad", "CERTCALIDAD", "CERTIFICADO DE CALIDAD", "Diámetro exterior",
     true},
    {"TfPRODLDOF", "fPRODLDOF", "Orden Fabricacion", "ORDENFAB", "ORDEN DE FABRICACIÓN", "Roscar", true},
    {"TfPRODLDOF", "fPRODLDOF", "Etiqueta Adjunta OF", "ETIQOF", "ETIQUETA DE ORDEN DE FABRICACIÓN", "Tornillo M8",
     false, "ImpresoEtiquetaAdjuntaOF"},
    {"TfPRODLDHR", "fPRODLDHR", "Hoja Ruta", "HOJARUTA", "HOJA DE RUTA", "Tornillo M8", true},
    // The offer line's own route: its operations, inside and outside, and
    // its components, each block in its own columns.
    {"TfPRQRLDR2", "fPRQRLDR2", "Hoja Ruta Auxiliar", "HOJARUTAAUX",
     "Listado de Hojas de Rutas Auxiliares de Documentos", "Mandrinar brida", true, nullptr, nullptr,
     "Mandrinadora|Galvanizar|Suministros Norte|CHAPA-6|Chapa de seis milímetros|Ruta de la brida"},
    {"TfFACTLEEN", "fFACTLEEN", "Envio", "ETIQENVIO", "ETIQUETA DE ENVÍO", "Talleres Norte", false},
    {"TfODETLETI", "fODETLETI", "Etiqueta ODETTE", "ETIQODETTE", "ETIQUETA ODETTE", "Talleres Norte", false},
    {"TfODETLDEL", "fODETLDEL", "Mensaje DELINS", "MENSAJEDELINS", "MENSAJE EDI DE PEDIDO DE CLIENTE", "DF-4471", true},
    {"TfODETLDCP", "fODETLDCP", "Mensaje DELINS C", "MENSAJEDELINSC", "MENSAJE EDI COMPARADO CON PEDIDOS", "DF-4471",
     true},
    {"TfFACTLETQ", "fFACTLETQ", "Etiqueta Envio", "ETIQEMPAQUE", "ETIQUETA DE EXPEDICIÓN", "Talleres Norte", false},
    {"TfODETLAVI", "fODETLAVI", "Aviso Transporte", "AVISOTRANS", "AVISO A TRANSPORTISTA", "Talleres Norte", true,
     nullptr, "FechaRecogida=HOY;DesdeHoraRecogida=08:00;HastaHoraRecogida=12:00;FechaLlegada=HOY"},
    {"TfODETLALB", "fODETLALB", "Albaran EDI", "ALBEDI", "DOCUMENTO DE EXPEDICIÓN EDI", "TORN-8", true, nullptr,
     "FechaLlegada=HOY"},
    {"TfFACTLFAC", "fFACTLFAC", "Factura", "FACTURACLI", "FACTURA", "Tornillo M8 facturado", true},
    {"TfFACTLALB", "fFACTLALB", "Albaran", "ALBARANCLI", "ALBARÁN", "Tornillo M8", true},
    {"TfPEDILCNF", "fPEDILCNF", "Pedido Cliente", "PEDIDOCLI", "CONFIRMACIÓN DE PEDIDO", "Arandela pedida", true},
    {"TfFACTLPAQ", "fFACTLPAQ", "Lista Empaque", "EMPAQUE", "LISTA DE EMPAQUE", "Tornillo M8", true},
};

QString TextoPdfInicial(const QString& Ruta)
{
    // The last argument, a dash, makes pdftotext write to its standard output instead of a file,
    // and -layout keeps the columns where they stand on the page. If the tool can't be started the
    // text is empty, so the caller's title and value checks fail rather than pass unnoticed.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The codes the demo rows of the purchasing templates insert.
QStringList CodigosDemo(const QString& Sql)
{
    QStringList r;
    // Takes the first quoted value of a row that opens on its own line: a line starting with
    // ('PEDPROV', gives PEDPROV. The multiline option lets the caret match at each line start. A
    // row written behind other text on its line, or one whose first value isn't quoted, is not
    // found.
    static const QRegularExpression codigo(QStringLiteral(R"(^\s*\('([^']+)',)"), QRegularExpression::MultilineOption);
    for (auto it = codigo.globalMatch(Sql); it.hasNext();)
        r << it.next().captured(1).toUpper();
    return r;
}

QString LeerArchivoInicial(const QString& Ruta)
{
    // A file that can't be opened gives an empty string, the same as an empty file. Both callers
    // check for that: one compares the codes it finds with a fixed list, the other requires the
    // text not to be empty.
    QFile f(Ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program's start leaves what a process keeps (the application's
// filters, hooks and data modules): these tests run in a child process of
// their own, started by ImpresosInicialesPrograma below.
const char* const kVariableHijo = "FW_IMPRESOS_INICIALES_HIJO";

// A test here first calls Arrancar, which brings up the global ModuloDatos; Sql, Filas, Documentos
// and Imprimir all work through it and can't be used before.
class ImpresosInicialesTest : public ArranqueTest {
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp has run. GoogleTest then leaves out the test body
        // but still calls TearDown, which is why TearDown makes the same check.
        if (qEnvironmentVariableIsEmpty(kVariableHijo))
            GTEST_SKIP() << "runs in a process of its own (ImpresosInicialesPrograma)";
        ArranqueTest::SetUp();
    }
    void TearDown() override
    {
        // Without the variable nothing was set up, so there is nothing to take down, and the base
        // TearDown must not run without its SetUp.
        if (qEnvironmentVariableIsEmpty(kVariableHijo))
            return;
        // The modules' data modules hang on the application, which outlives
        // the test: they go first, before the connections they stand on.
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            // The program ends before the settings it stands on are reset.
            TArranqueAplicacion fin = std::move(a);
        }
        // The tests of this fixture run one after another in the same child process. The form
        // classes, the screen gate and the module creators are held process-wide, so they are
        // cleared here, once the program has ended, and Arrancar registers the modules again for
        // the next test.
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        ArranqueTest::TearDown();
    }
    // The program's own first start in the empty folder, as ADMIN, with its
    // modules registered as its entry registers them.
    void Arrancar()
    {
        // The modules are registered before the start, so that the program finds them when it
        // comes up.
        RegistrarModulosPrograma();
        // The start works on the engine of this run and reads the table structures from the source
        // tree's schema folder. ASSERT_NO_FATAL_FAILURE is needed because a fatal failure inside a
        // called function only leaves that function.
        ASSERT_NO_FATAL_FAILURE(
            ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
        ASSERT_TRUE(ModuloDatos);
    }
    void Sql(const QString& Sentencia, const QVariantList& Valores = {})
    {
        // The call returns the error text, and an empty string means the statement went through. A
        // failed ASSERT leaves only this method: Documentos would go on with its next insert, and
        // it is the ASSERT_NO_FATAL_FAILURE around the caller's call that stops the test.
        const QString r =
            ModuloDatos->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores);
        ASSERT_EQ(r, QString()) << Sentencia.toStdString();
    }
    QStringList Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        // Keeps only the first column of each row, as text, in the order the statement gives. A
        // count therefore comes back as a list with one string.
        QStringList r;
        for (const QVariantList& f : ModuloDatos->FilasSentencia(Sentencia, Valores))
            r << f.value(0).toString();
        return r;
    }
    // One document of every kind, dated today, in company 1.
    void Documentos()
    {
        // Midnight, so that the rows carry the day without a time of day. Imprimir writes the same
        // current date into the fields marked HOY.
        const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
        // The code CNC-01 ties the maintenance rows together: the plan, the spare part, the
        // breakdown and the calibration that follow all refer to this machine. Its serial number
        // SN-4411 is the value looked for in the FICHAVIDA print.
        Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, NumeroSerie, Ubicacion, FechaAlta, IntervaloCalibracion) "
            "VALUES ('CNC-01', 'Torno de control numérico', 'SN-4411', 'Nave 1', ?, 12)",
            {hoy.addMonths(-3)});
        Sql("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, "
            "OperacionSeguridad, OperacionReforma) VALUES ('ENGR', 'Engrase de guías', 1, 'Meses', 'NO', 'NO')");
        Sql("INSERT INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, CodigoOperacion, Descripcion, Periodicidad, "
            "UnidadPeriodicidad, TipoOperacion) VALUES ('CNC-01', 10, 'ENGR', 'Engrase de guías', 1, 'Meses', "
            "'Interna')");
        Sql("INSERT INTO RECAMEQ (CodigoEquipo, CodigoArticulo, Descripcion, CantidadNecesaria) VALUES ('CNC-01', "
            "'COR-1', 'Correa dentada', 2)");
        Sql("INSERT INTO AVERIA (NumeroAveria, Fecha, CodigoEquipo, Descripcion, Sintomas, Estado) VALUES (1, ?, "
            "'CNC-01', 'Fuga de aceite', 'Gotea el cabezal', 'Pendiente')",
            {hoy});
        Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, Aceptado) VALUES (1, ?, 'CNC-01', 'SI')",
            {hoy.addMonths(-1)});
        // The article TORN-8 is shared by the stock, purchasing, inspection, production and
        // delivery rows below. A change of its code or description has to be carried into those
        // rows and into kListados.
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida) VALUES ('TORN-8', 'Tornillo M8', 'UD')");
        Sql("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, TipoMovimiento, Cantidad, CodigoAlmacen) VALUES (1, "
            "'TORN-8', ?, 'EN', 10, 'GEN')",
            {hoy});
        // The code 7 is used twice: in the purchasing tables it is this supplier, Suministros
        // Norte, and in the sales tables it is a customer, whose name Talleres Norte is written
        // into the documents themselves.
        Sql("INSERT INTO PROVEEDR (Codigo, Nombre, Homologado) VALUES (7, 'Suministros Norte', 'SI')");
        Sql("INSERT INTO HOMOPROV (CodigoProveedor, Linea, TipoHomologacion, TipoCertificado, FechaHomologacion) "
            "VALUES (7, 1, 'ISO 9001', 'Certificado', ?)",
            {hoy});
        Sql("INSERT INTO HOMOARTI (CodigoProveedor, Linea, CodigoArticulo, Descripcion, FechaHomologacion) VALUES "
            "(7, 1, 'TORN-8', 'Tornillo M8', ?)",
            {hoy});
        Sql("INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor, CodigoMoneda, Cambio, Estado) VALUES (31, ?, "
            "7, 1, 1, 'Pendiente')",
            {hoy});
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, "
            "CodigoProveedor, Estado) VALUES (31, 1, 'TORN-8', 'Tornillo M8', 100, 12.5, 7, 'Pendiente')");
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, NumeroAlbaran) VALUES "
            "(41, ?, 7, 1, 1, 'ALB-9')",
            {hoy});
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, "
            "CodigoProveedor) VALUES (41, 1, 'TORN-8', 'Tornillo M8', 2, 0.25, 7)");
        Sql("INSERT INTO FACTURAC (CodigoProveedor, NumeroFactura, Fecha, CodigoMoneda, Cambio, TotalFactura) VALUES "
            "(7, 'FP-3', ?, 1, 1, 0.3)",
            {hoy});
        Sql("INSERT INTO OFERTA (NumeroOferta, FechaOferta, CodigoCliente, Nombre, CodigoMoneda, Cambio, "
            "EstadoGlobal) VALUES (61, ?, 7, 'Talleres Norte', 1, 1, 'Ofertada')",
            {hoy});
        Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, Estado) VALUES (61, 1, 'BRI-50', 'Brida DN50', 4, 12.5, 50, 21, 'Ofertada')");
        Sql("INSERT INTO SOLIMAT (NumeroSolicitud, Fecha, CodigoOperario, Nombre) VALUES (51, ?, 1, 'Almacén')", {hoy});
        Sql("INSERT INTO LSOLIMAT (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad) VALUES (51, 1, "
            "'ARA-8', 'Arandela', 40)");
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal) VALUES "
            "(61, ?, 7, 1, 1, 'Ofertada')",
            {hoy});
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "Estado) VALUES (61, 1, 'TUER-8', 'Tuerca M8', 50, 0.1, 5, 'Ofertada')");
        Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal) VALUES (71, ?, 7, "
            "'Pendiente')",
            {hoy});
        Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES "
            "(71, 1, 'MUE-12', 'Muelle 12', 8, 'Pendiente')");
        Sql("INSERT INTO GCNTROL (Codigo, Descripcion) VALUES ('GC-1', 'Control de tornillos')");
        Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Especificacion) VALUES ('GC-1', 1, "
            "'Diámetro exterior', '7,9...8,1')");
        Sql("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, CodigoGama, Cantidad, Estado) VALUES "
            "(1, ?, '41/1', 'GC-1', 2, 'Terminado')",
            {hoy});
        Sql("INSERT INTO LINSPECC (NumeroInforme, Linea, LineaGamaControl, Descripcion, ValorMinimo, ValorMaximo, "
            "Estado) VALUES (1, 1, 1, 'Diámetro exterior', '7,95', '8,05', 'Aceptado')");
        Sql("INSERT INTO NOCONFM (NumeroInforme, Fecha, Origen, NumeroDocumento, TipoNC, Situacion, DescripcionNC) "
            "VALUES (1, ?, 'Proveedor', 'II:1', 'Normal', 'No Resuelto', 'Rebaba en el borde')",
            {hoy});
        Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion, Fecha, FechaEntrega) VALUES (1, "
            "'TORN-8', 250, 'Abierta', ?, ?)",
            {hoy, hoy});
        // The order's own copy of the operation. Roscar is the value the ORDENFAB print must show,
        // so the text has to come through from this row.
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, Cantidad, "
            "TipoOperacion, CodigoProceso, Descripcion, UnidadTiempo, SituacionOrden) VALUES (1, 10, 'TORN-8', 10, "
            "250, 'Interna', 'TOR', 'Roscar', 'Horas', 'Abierta')");
        Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('TORN-8', '', 'R1', "
            "'En Vigor')");
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, Nombre, NumeroBultos) "
            "VALUES (8801, ?, 7, 1, 1, 'Talleres Norte', 1)",
            {hoy});
        // The note's packing list: one line in one container with its label.
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad) VALUES (8801, 1, "
            "'TORN-8', 'Tornillo M8', 10)");
        Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvaseContenedor, NumeroEnvase, "
            "Cantidad, CantidadEtiqContenedor) VALUES (8801, 1, 1, 1, 1, 10, 1)");
        // Article TORN-8 and route R1 together connect this operation with the RUTA row inserted
        // above.
        Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, CodigoProceso, "
            "Descripcion, UnidadTiempo, TiempoEjecucionPrev) VALUES ('TORN-8', 'R1', 10, 'Interna', 'TOR', 'Roscar', "
            "'Horas', 0.01)");
        Sql("INSERT INTO ODETTE (CodigoEtiqueta, Receptor, NumeroSerie) VALUES ('00000042', 'Talleres Norte', "
            "'00000042')");
        // An invoice of its own note, and a customer order.
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, Nombre) VALUES (8802, ?, "
            "7, 1, 1, 'Talleres Norte')",
            {hoy});
        // The invoice number 91 on the note's line is what links it to the FACTURA row below. The
        // description differs from that of note 8801, so finding it in the print shows that the
        // invoice took its own line. The figures agree: 20 at 0.35 make 7, 21 % of 7 is 1.47, and
        // the total is 8.47.
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, NumeroFactura, CodigoCliente) VALUES (8802, 1, 'TORN-8', 'Tornillo M8 facturado', 20, "
            "0.35, 7, 21, 91, 7)");
        Sql("INSERT INTO FACTURA (NumeroFactura, Fecha, CodigoCliente, Nombre, CodigoMoneda, Cambio, ImporteBruto, "
            "BaseImponible1, PorcentajeIVA1, ImporteIVA1, TotalFactura) VALUES (91, ?, 7, 'Talleres Norte', 1, 1, 7, "
            "7, 21, 1.47, 8.47)",
            {hoy});
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, Nombre) VALUES "
            "(81, ?, 7, 1, 1, 'Pendiente', 'Talleres Norte')",
            {hoy});
        // The order's line has a description of its own, Arandela pedida, which no other row uses,
        // so the text found in the PEDIDOCLI print can only come from here. 500 at 0.02 make the
        // amount of 10.
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, Estado, CodigoCliente, Fecha) VALUES (81, 1, 'ARA-8', 'Arandela pedida', 500, 0.02, 10, "
            "21, "
            "'Pendiente', 7, ?)",
            {hoy});
        // The offer line's own route: an internal operation on a process
        // centre, an external one at the supplier, and a component.
        Sql("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('MAND', 'Mandrinadora', 42)");
        // The component row further down carries only the code CHAPA-6. The description expected
        // in the print is inserted here and nowhere else.
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida) VALUES ('CHAPA-6', 'Chapa de seis "
            "milímetros', 'KG')");
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, Descripcion, Version) VALUES "
            "('61/1', 'BRI-50', 'RB', 'Ruta de la brida', 'V3')");
        // CodigoProceso changes its meaning with the type of operation. The internal one names the
        // process centre MAND, printed as Mandrinadora; the external one holds 7, the supplier's
        // code, printed as Suministros Norte. Both names are in the row's Datos.
        Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, "
            "Descripcion, TipoOperacion, UnidadTiempo, TiempoPreparacionPrev, TiempoEjecucionPrev, Precio) VALUES "
            "('61/1', 'BRI-50', 'RB', 10, 'MAND', 'Mandrinar brida', 'Interna', 'Horas', 0.75, 0.2, 42), "
            "('61/1', 'BRI-50', 'RB', 20, '7', 'Galvanizar', 'Externa', 'Horas', 0, 0, 1.35)");
        // The component belongs to operation 10, the internal one, and its amount is 3 times 0.85,
        // that is 2.55.
        Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
            "NumeroOperacion, Cantidad, Precio, Importe) VALUES ('61/1', 'BRI-50', 'RB', 1, 'CHAPA-6', 10, 3, "
            "0.85, 2.55)");
        // A delivery schedule of the customer, due next week.
        Sql("INSERT INTO DELINS (NumeroMensaje, CodigoCliente, Tipo, FechaMensaje) VALUES ('DF-4471', 7, "
            "'Pedido Abierto', ?)",
            {hoy});
        Sql("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoDireccionEnvio, CodigoArticulo, Cantidad, "
            "FechaEntrega) VALUES ('DF-4471', 1, 'P1', 'TORN-8', 120, ?)",
            {hoy.addDays(7)});
    }
    // Opens the window through the program's launcher, prints it to a PDF without
    // preview and gives the PDF's text.
    QString Imprimir(const TListadoConPlantilla& L, QString& Plantilla, QStringList& Ofrecidas)
    {
        // The launcher hands the opened window back through this pointer. The checks in this
        // method are EXPECT and not ASSERT, because an ASSERT can't be used in a function that
        // returns a value; hence the plain return below when the window isn't a listing.
        QWidget* abierto = nullptr;
        ModuloDatos->LlamarPrograma(QLatin1String(L.Clase), abierto, QLatin1String(L.Nombre), QString());
        auto* form = qobject_cast<TfListadoImpreso*>(abierto);
        EXPECT_TRUE(form) << "not opened";
        if (!form)
            return QString();
        // The type has to be set before the template is read: the same window TfCALILINS must give
        // INSPRECEP as it opens and INSPOF once InspeccionOF is checked.
        if (L.Tipo2) {
            auto* tipo = form->findChild<QRadioButton*>(QLatin1String(L.Tipo2));
            EXPECT_TRUE(tipo) << L.Tipo2;
            if (tipo)
                tipo->setChecked(true);
        }
        if (L.Rellenar)
            for (const QString& par : QString::fromUtf8(L.Rellenar).split(u';')) {
                // The part before the first equals sign is the object name of a line edit, the
                // rest is its value. FechaRecogida=HOY puts today's date, in the regional format,
                // into FechaRecogida; DesdeHoraRecogida=08:00 is written as it stands.
                auto* campo = form->findChild<QLineEdit*>(par.section(u'=', 0, 0));
                EXPECT_TRUE(campo) << par.toStdString();
                if (campo)
                    campo->setText(par.section(u'=', 1) == QLatin1String("HOY") ? fw::FechaRegional(QDate::currentDate())
                                                                                : par.section(u'=', 1));
            }
        // The choice and the list are read before printing, while the window is still open. The
        // codes are in the items' data, not in their visible text. Ofrecidas is only appended to,
        // so the caller must pass an empty list.
        Plantilla = form->PlantillaElegida();
        for (int i = 0; i < form->EditFormatoImpreso->count(); ++i)
            Ofrecidas << form->EditFormatoImpreso->itemData(i).toString();
        const QString pdf = Ruta(QLatin1String(L.Nombre) + QStringLiteral(".pdf"));
        // The printer is fixed on the form before the button is clicked, so the print goes to the
        // file named after the prefix PDF: and the selection on the window doesn't matter. With
        // the preview off, the click prints directly.
        form->ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
        form->VisualizacionPrevia->setChecked(false);
        form->pbListar->click();
        QCoreApplication::processEvents();
        // The window is closed before the next row opens its own, and the events this leaves are
        // handled at once. From here on the form isn't touched; only the file's path is used.
        form->pbSalirClick();
        QCoreApplication::processEvents();
        // A print that left no file gives an empty text, which then fails the caller's title
        // check.
        return QFile::exists(pdf) ? TextoPdfInicial(pdf) : QString();
    }

    // Declared before the program, so that it is destroyed after it: the program's connections
    // stand on this server.
    fwtest::TestServer srv;
    // Filled by Arrancar and moved out by TearDown, which ends the program at that point instead
    // of at the destruction of the fixture.
    TArranqueAplicacion a;
};

TEST(ImpresosInicialesArchivos, OneTemplateOfEachListingTypeNoneWithADemoCode)
{
    const QList<TImpresoInicial> impresos =
        LeerImpresosIniciales(fwtest::RutaFuente(QStringLiteral("schema")) + QStringLiteral("/IMPRESOS"));
    QStringList codigos, tipos;
    for (const TImpresoInicial& p : impresos) {
        codigos << p.Codigo;
        tipos << p.TipoDocumento;
        EXPECT_FALSE(p.Descripcion.isEmpty()) << p.Codigo.toStdString();
        EXPECT_LE(p.Descripcion.size(), 40) << p.Codigo.toStdString();
        EXPECT_EQ(p.Modo, QStringLiteral("Grafico")) << p.Codigo.toStdString();
        EXPECT_EQ(p.ControlImpresion, QStringLiteral("Ninguno")) << p.Codigo.toStdString();
        EXPECT_TRUE(p.Instrucciones.startsWith(QStringLiteral("[SISTEMA]\r\n"))
                    || p.Instrucciones.startsWith(QStringLiteral("//")))
            << p.Codigo.toStdString();
        // The line ends on both sides show that the heading stands alone on its line and that the
        // text has kept CRLF throughout that stretch.
        EXPECT_TRUE(p.Instrucciones.contains(QStringLiteral("\r\n[CABECERA]\r\n"))) << p.Codigo.toStdString();
    }
    QStringList esperados, tiposEsperados;
    for (const TListadoConPlantilla& l : kListados) {
        esperados << QLatin1String(l.Plantilla);
        tiposEsperados << QString::fromUtf8(l.Tipo);
    }
    // Only the expected codes are sorted, not those that were read. The comparison therefore also
    // requires the reader to give the templates in the order of their codes. The types have no
    // such order, so both of their lists are sorted.
    esperados.sort();
    EXPECT_EQ(codigos, esperados);
    tipos.sort();
    tiposEsperados.sort();
    EXPECT_EQ(tipos, tiposEsperados);
    const QStringList demo =
        CodigosDemo(LeerArchivoInicial(fwtest::RutaFuente(QStringLiteral("")) + QStringLiteral("/scripts/demo/30_compras.sql")));
    // Fatal on purpose: if the script couldn't be read, or its rows no longer opened in the
    // expected way, the list would be empty and the loop below would pass without checking
    // anything.
    ASSERT_EQ(demo, (QStringList{"PEDPROV", "SOLMAT", "REGENT", "ETIREC"}));
    for (const QString& c : demo)
        EXPECT_FALSE(codigos.contains(c)) << c.toStdString();
}

TEST(ImpresosInicialesArchivos, AFileGivesItsColumnsAndItsTextWithCRLF)
{
    // The lines before the first section are columns, the rest is the print text. The equals sign
    // in A=B lies in the text, so it must stay there and not be taken for another column. The code
    // X1 comes from the argument, not from the text.
    const TImpresoInicial p = ImpresoInicialDeTexto(
        QStringLiteral("X1"), QStringLiteral("Descripcion=Uno\nTipoDocumento=Pizarra\nFormato=A5\n\n[SISTEMA]\n"
                                             "[CABECERA]\nText=10;10;0;A=B\n\n"));
    EXPECT_EQ(p.Codigo, QStringLiteral("X1"));
    EXPECT_EQ(p.Descripcion, QStringLiteral("Uno"));
    EXPECT_EQ(p.TipoDocumento, QStringLiteral("Pizarra"));
    EXPECT_EQ(p.Formato, QStringLiteral("A5"));
    // What the file leaves out is what a new template gets.
    EXPECT_EQ(p.Modo, QStringLiteral("Grafico"));
    EXPECT_EQ(p.ImpresoraPorDefecto, QStringLiteral("Predeterminada"));
    EXPECT_EQ(p.ControlImpresion, QStringLiteral("Ninguno"));
    // The line feeds have become CRLF, the blank line before the first section is gone, and of the
    // blank lines at the end only the one closing line end remains.
    EXPECT_EQ(p.Instrucciones, QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nText=10;10;0;A=B\r\n"));
}

// The table made from the structure files holds them; writing them again
// keeps a template already there as it is.
TEST(ImpresosInicialesTabla, TheNewTableHoldsThemAndATemplateThereKeepsItsText)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer srv;
    // The path is static and would outlive this test, so it is set for making the table and
    // emptied again right after it.
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    auto c = srv.OpenDatabase(QStringLiteral("EMPRESA3"));
    TEstructurasTablas e;
    ASSERT_TRUE(e.CreacionTablaSQLOk(*c, QStringLiteral("IMPRESO")));
    TEstructurasTablas::SetPathBaseDatosGeneral(QString());
    const int todos = static_cast<int>(std::size(kListados));
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM IMPRESO")).toInt(), todos);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT TipoDocumento FROM IMPRESO WHERE Codigo = ?"), {"PIZARRA"}).toString(),
              QStringLiteral("Pizarra"));
    // Looks for the whole line, with the line ends around it, so the text must have reached the
    // column with its CRLF intact.
    EXPECT_TRUE(c->Scalar(QStringLiteral("SELECT Instrucciones FROM IMPRESO WHERE Codigo = ?"), {"PIZARRA"})
                    .toString()
                    .contains(QStringLiteral("\r\nText=10;10;0;PIZARRA DE MANTENIMIENTO\r\n")));

    // Prepares both cases for a second run: AVERIA is there with a text of its own, and PIZARRA is
    // missing.
    ASSERT_TRUE(c->Exec(QStringLiteral("UPDATE IMPRESO SET Instrucciones = ? WHERE Codigo = ?"),
                        {QStringLiteral("[SISTEMA]\r\n"), QStringLiteral("AVERIA")})
                    .Ok());
    ASSERT_TRUE(c->Exec(QStringLiteral("DELETE FROM IMPRESO WHERE Codigo = ?"), {QStringLiteral("PIZARRA")}).Ok());
    QString error;
    // The result counts the templates added. Only PIZARRA was missing, so it is 1; AVERIA must
    // keep its changed text, and the table is back at 39 rows.
    EXPECT_EQ(AltaImpresosIniciales(*c, fwtest::RutaFuente(QStringLiteral("schema")) + QStringLiteral("/IMPRESOS"), &error), 1)
        << error.toStdString();
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT Instrucciones FROM IMPRESO WHERE Codigo = ?"), {"AVERIA"}).toString(),
              QStringLiteral("[SISTEMA]\r\n"));
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM IMPRESO")).toInt(), todos);
}

TEST_F(ImpresosInicialesTest, AFirstStartPrintsEveryListingThroughItsOwnTemplate)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    // The program made company 1 its templates; nobody typed one.
    QStringList creadas = Filas(QStringLiteral("SELECT Codigo FROM IMPRESO ORDER BY Codigo"));
    QStringList esperadas;
    for (const TListadoConPlantilla& l : kListados)
        esperadas << QLatin1String(l.Plantilla);
    // Sorted to match the ORDER BY of the query. The codes are upper-case letters, with a digit
    // only in HOMOLOGA2, so the order of the database and that of the list agree.
    esperadas.sort();
    EXPECT_EQ(creadas, esperadas);
    ASSERT_NO_FATAL_FAILURE(Documentos());
    // Drops the messages of the start, so that those checked in the loop come from the prints
    // alone.
    fw::ui::TMessageService::Instance().Reset();

    for (const TListadoConPlantilla& l : kListados) {
        SCOPED_TRACE(l.Clase);
        QString plantilla;
        QStringList ofrecidas;
        const QString texto = Imprimir(l, plantilla, ofrecidas);
        EXPECT_EQ(plantilla, QLatin1String(l.Plantilla));
        // Exactly one template may be offered. That holds because the demo rows aren't loaded in
        // this test; with them, the type Pedido Proveedor would have two.
        EXPECT_EQ(ofrecidas, QStringList{QLatin1String(l.Plantilla)});
        EXPECT_TRUE(texto.contains(QString::fromUtf8(l.Titulo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(l.Dato))) << texto.toStdString();
        if (l.Datos)
            for (const QString& dato : QString::fromUtf8(l.Datos).split(u'|'))
                EXPECT_TRUE(texto.contains(dato)) << dato.toStdString() << "\n" << texto.toStdString();
        // One or more blanks may stand before the number, as the layout text can widen them, and
        // the word boundary keeps a page 10 from passing as page 1.
        if (l.Paginado)
            EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Página +1\\b")))) << texto.toStdString();
        // A listing must print without showing a message. The messages are cleared after each row,
        // so that one listing's message isn't counted against the next.
        EXPECT_EQ(MensajesMostrados(), QStringList()) << MensajesMostrados().join(u'\n').toStdString();
        fw::ui::TMessageService::Instance().Reset();
    }
}

// The demo rows of the purchasing templates go in beside the company's own
// (the demo loads them into the embedded company's file, as its script does).
TEST_F(ImpresosInicialesTest, TheDemoTemplatesGoInBesideTheCompanysOwn)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "the demo rows are loaded into the embedded databases only";
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    const QString demo =
        LeerArchivoInicial(fwtest::RutaFuente(QStringLiteral("")) + QStringLiteral("/scripts/demo/30_compras.sql"));
    ASSERT_FALSE(demo.isEmpty());
    Sql(demo);
    // The type now has two templates, the company's PEDIDOPROV and the demo's PEDPROV, so the demo
    // row was added and replaced nothing. The total confirms it for all four demo rows: 39 and 4
    // make 43.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo FROM IMPRESO WHERE TipoDocumento = ? ORDER BY Codigo"),
                    {QStringLiteral("Pedido Proveedor")}),
              (QStringList{"PEDIDOPROV", "PEDPROV"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM IMPRESO")),
              QStringList{QString::number(std::size(kListados) + 4)});
}

// The first start and its prints, in a copy of this executable started
// for them alone, on the engine of the run.
TEST(ImpresosInicialesPrograma, AFirstStartPrintsEveryListingInAProcessOfItsOwn)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // A run split into shards hands these variables down. The child would then run only its share
    // of the two tests, and the one looked for below might not be among them.
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    // This is what lets the fixture's SetUp go on in the child. The engine's settings reach it
    // with the rest of the environment.
    entorno.insert(QLatin1String(kVariableHijo), QStringLiteral("1"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    // The filter matches only the fixture's tests and not this one, so the child doesn't start a
    // further child.
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImpresosInicialesTest.*")});
    ASSERT_TRUE(hijo.waitForStarted(30000));
    const bool termino = hijo.waitForFinished(600000);
    // After ten minutes the child is stopped. Its output is read before the first check on the
    // result, so that every failure below can show how far it got.
    if (!termino)
        hijo.kill();
    const QString salida = QString::fromUtf8(hijo.readAll());
    ASSERT_TRUE(termino) << salida.toStdString();
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    // An exit code of 0 isn't enough, since a run whose tests were all skipped ends with 0 too.
    // The line of the passed test proves that the prints were made. The demo test isn't asked for
    // in the same way, because it is skipped on PostgreSQL.
    EXPECT_TRUE(salida.contains(
        QStringLiteral("[       OK ] ImpresosInicialesTest.AFirstStartPrintsEveryListingThroughItsOwnTemplate")))
        << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("[  FAILED  ]"))) << salida.toStdString();
}

} // namespace
