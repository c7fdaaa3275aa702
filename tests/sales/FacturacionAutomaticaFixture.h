/*
 * Builds the company, customer and series that an invoicing run reads, and puts doubles where the
 * run would reach outside the database: the detail viewer, the signer and the tax authority. A
 * test writes notes and lines with Nota and Linea, chooses an authority with TicketBAI, prepares
 * its answers with Responder and then calls Facturar or a run object of its own. What the doubles
 * receive ends in detalles, informes and enviadas. The service, routine and series settings are
 * static and outlive the fixture object, so TearDown has to put them back before the next test.
 */
#pragma once
// A company that invoices its delivery notes: invoices in series 5
// (500001 …), customer 31 (national, with its tax id and account), terms 1
// (three bills a month apart) and 2 (one bill at once), the question before
// a negative invoice asked; a working folder of its own whose INI file
// chooses the tax authority tried in demonstration mode and the lock's
// wait; the detail viewer recorded; and the tax authority's services as
// doubles (a signer that wants a real PDF, a TicketBAI service that signs
// in the invoice's transaction and answers "Recibida" to a sending).
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TSeriesBloqueo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTFAC3.h"

#include <QFile>
#include <QTemporaryDir>

class FacturacionAutomaticaTest : public VentasTest {
protected:
    inline static const QString kPreguntaNegativa = QStringLiteral(
        "¡ Se va a realizar una factura negativa en una serie NO rectificativa !. ¿ Quieres continuar de todas "
        "maneras ?");

    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base SetUp ends that method alone; without this return the
        // statements below would still run.
        if (IsSkipped())
            return;
        TMDFacturacion::CrearMDFacturacion(inic.get());
        Sql("UPDATE PARAFACT SET Series = 'SI', SerieFacturacionAuto = 5, AvisoPorFacturaNeg = 'SI'");
        // Series 5 with six digits gives the numbers 500001, 500002 and so on that the tests
        // expect.
        Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (5, 6, 'Facturas')");
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('ES', 'España', 'ES')");
        Sql("INSERT INTO CLIENTE (Codigo, Nombre, Origen, CIF, CodigoPais, CuentaContable) VALUES (31, 'Cliente 31', "
            "'Nacional', '12345678Z', 'ES', '4300031')");
        Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
            "SituacionEfecto) VALUES (1, 3, 30, 30, 'NO', 'SI', 'Pendiente'), (2, 1, 0, 0, 'SI', 'SI', 'Pendiente')");
        ASSERT_NO_FATAL_FAILURE(CarpetaTrabajoPropia(carpeta, directorioAnterior));
        PuertaPantallasPrueba().OnMostrarDetalle = [this](const QString& Titulo, const QString& Texto,
                                                          const QString&) {
            detalles << Titulo;
            informes << Texto;
        };
        ServiciosDePrueba();
        Responder({});
    }
    void TearDown() override
    {
        // After a skip, SetUp never filled directorioAnterior, and restoring it would set an empty
        // working folder.
        if (!IsSkipped()) {
            PuertaPantallasPrueba().OnMostrarDetalle = nullptr;
            modulo->OrganismoTributarioDemo.clear();
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        }
        // The doubles capture this fixture or a test's locals; one left in these static holders
        // would be called in the next test with dead references.
        TMDFacturacion::ServiciosFiscales() = {};
        TMDFacturacion::RutinasRedefinidas.clear();
        TMDFacturacion::MDFacturacionExt() = {};
        TfFACTFAC3::InicializarVariablesSerieFacturacion();
        delete MDFacturacion;
        VentasTest::TearDown();
    }

    fw::db::TDbConnection& C() { return *TMDFacturacion::Conexion(); }
    void Nota(int Numero, int FPago = 1, int Cliente = 31)
    {
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoMoneda, Cambio, CodigoFPago, Nombre, "
            "RazonSocial, Direccion, CodigoPostal, CIF, CodigoPais, TipoPortes) VALUES (?, ?, '10:00:00', ?, 1, 1, ?, "
            "'Nombre', 'Razón', 'Calle 1', '20001', '12345678Z', 'ES', 'Pagados')",
            {Numero, F(2026, 6, 2), Cliente, FPago});
    }
    // One unit with the amount as its price, so Precio and Importe agree. The customer is fixed at
    // 31, whatever Nota was given. A Factura other than 0 makes a line invoiced before.
    void Linea(int Numero, int Linea, double Importe, double Iva = 21, int Factura = 0)
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Descripcion, Cantidad, Precio, Importe, PorcentajeIVA, "
            "NumeroFactura, CodigoCliente) VALUES (?, ?, 'Pieza', 1, ?, ?, ?, ?, 31)",
            {Numero, Linea, Importe, Importe, Iva, Factura});
    }
    // The tax authority tried ("" none: the company reports to none).
    void TicketBAI(const QString& Organismo)
    {
        // An empty Organismo clears the INI mode as well as the authority, so a loop over cases
        // can go back to a company that reports to none.
        TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                            Organismo.isEmpty() ? QString() : QStringLiteral("TicketBAIDemo"));
        modulo->OrganismoTributarioDemo = Organismo;
        Paragene(QStringLiteral("RazonSocial = 'Fábrica S.A.', CIF = '12345678Z', TipoUbicacionCertificado = "
                                "'Almacen', HuellaDigitalCertifSII = 'Demo'"));
    }
    static void EsperaBloqueo(int Segundos)
    {
        TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                            QStringLiteral("EsperaBloqueoSegundos"), QString::number(Segundos));
    }
    void ServiciosDePrueba()
    {
        enviadas.clear();
        TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
        // Emptied first, so a service not assigned below is missing and a replacement made by an
        // earlier case is gone.
        s = {};
        s.EsCertificadoValidoTicketBAI = [](const QString&, QDateTime& Caducidad, QString&) {
            Caducidad = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
            return true;
        };
        s.EsCertificadoVigenteVRQ = s.EsCertificadoValidoTicketBAI;
        // Gives false for a source without the PDF header, and also when Destino already exists,
        // since QFile::copy does not overwrite.
        s.FirmarPDF = [](const QString& Origen, const QString& Destino) {
            QFile pdf(Origen);
            if (!pdf.open(QIODevice::ReadOnly) || !pdf.read(5).startsWith("%PDF-"))
                return false;
            return QFile::copy(Origen, Destino);
        };
        // An empty text means signed; a double that refuses returns a text such as "Error: Firma
        // rechazada."
        s.GenerarYFirmarTicketBAI = [this](qlonglong Numero) {
            Sql("UPDATE FACTURA SET FirmaFactura = 'FIRMA' WHERE NumeroFactura = ?", {Numero});
            return QString();
        };
        s.EnviarTicketBAI = [this](qlonglong Numero, const QString&) {
            enviadas << Numero;
            return QStringLiteral("Recibida");
        };
        // Sent and queued numbers share one list, so enviadas does not tell which way an invoice
        // went.
        s.EncolarEnvioTicketBAI = [this](qlonglong Numero, const QString&) { enviadas << Numero; };
    }
    // The run object goes on return; a test that reads the working tables afterwards keeps a
    // TfFACTFAC3 of its own.
    static qlonglong Facturar(int Nota, QString& Msg)
    {
        TfFACTFAC3 fac;
        return fac.FacturacionAutomatica(Nota, Msg);
    }
    // A statement on the run's working tables, which the company
    // connection alone sees.
    QString Trabajo(const QString& Sentencia)
    {
        QStringList filas;
        // Reads one column of each row, so a query that needs several joins them with ||.
        C().ReadRows(Sentencia, {}, 1, [&](const QVariant* v) { filas << v[0].toString(); });
        return filas.join(u'\n');
    }
    QDate FechaFactura(qlonglong Numero)
    {
        return fw::db::FechaDeValor(C().Scalar("SELECT Fecha FROM FACTURA WHERE NumeroFactura = ?", {Numero})).date();
    }
    static std::string Lista(const QStringList& Textos) { return Textos.join(QStringLiteral(" / ")).toStdString(); }

    QTemporaryDir carpeta;
    QString directorioAnterior;
    // Filled together: detalles[i] is the caption of informes[i]. Neither is emptied between two
    // runs of a test unless the test does it.
    QStringList detalles, informes;
    QList<qlonglong> enviadas;
};
