// The invoicing run's lock and its sending: the lock is held from the
// provisional number to the last invoice written (the question about a
// negative invoice is asked under it, and a "NO" stops that note alone);
// a company of a chain group locks under the group's name, which another
// company of the group reaches through the general database they share;
// the sending to the tax authority comes once the invoice is kept, and a
// failed sending leaves the invoice.
#include "tests/sales/FacturacionAutomaticaFixture.h"

#include "data/ContextoDatos.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"

#include <memory>

namespace facturacionAutomaticaBloqueoTest {

class FacturacionAutomaticaBloqueoTest : public FacturacionAutomaticaTest {
protected:
    void TearDown() override
    {
        fw::ui::TMessageService::Instance().SetResponder(nullptr);
        if (otra && otra->IsOpen())
            otra->Close();
        otra.reset();
        if (empresaCreada)
            ConexionGeneralFactura()->Exec(QStringLiteral("DROP TABLE EMPRESA"));
        FacturacionAutomaticaTest::TearDown();
    }
    // A second program's connection, on the company's database or on the
    // general one (another company of a chain group reaches only that).
    fw::db::TDbConnection& Otra(bool General)
    {
        const QString base = General ? ConexionGeneralFactura()->LogicalDatabase() : C().LogicalDatabase();
        otra = std::make_unique<fw::db::TDbConnection>(srv->Config(), base);
        EXPECT_TRUE(otra->Open());
        return *otra;
    }
    // Whether the second program can take the lock of that name now (given
    // back at once when it could).
    bool OtraLoToma(const QString& Nombre)
    {
        if (!otra->LockName(Nombre, 200))
            return false;
        otra->UnlockName(Nombre);
        return true;
    }
    void Grupo(const QString& Grupo)
    {
        // The companies' table holds only what the run reads of it.
        fw::db::TDbConnection& general = *ConexionGeneralFactura();
        ASSERT_TRUE(general.Exec(QStringLiteral("CREATE TABLE EMPRESA (Codigo INTEGER PRIMARY KEY, Comportamiento TEXT)"))
                        .Ok());
        empresaCreada = true;
        const fw::db::TDbResult r =
            general.Exec(QStringLiteral("INSERT INTO EMPRESA (Codigo, Comportamiento) VALUES (?, ?)"),
                         {ContextoDatos()->CodigoEmpresaActual(), Grupo});
        ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    }
    std::unique_ptr<fw::db::TDbConnection> otra;
    bool empresaCreada = false;
};

TEST_F(FacturacionAutomaticaBloqueoTest, ANegativeInvoiceRefusedStopsThatNoteAloneAndTheQuestionIsAskedUnderTheLock)
{
    Nota(101);
    Linea(101, 1, -40, 21);
    Nota(102);
    Linea(102, 1, 100, 21);
    Otra(false);
    bool libreDuranteLaPregunta = true;
    int preguntas = 0;
    Responder({});
    fw::ui::TMessageService::Instance().SetResponder([&](fw::ui::TfGENEMENS&) {
        ++preguntas;
        libreDuranteLaPregunta = OtraLoToma(QStringLiteral("Facturación"));
        return int(fw::ui::TfGENEMENS::No);
    });
    TfFACTFAC3 fac;
    QString msg;
    EXPECT_EQ(fac.FacturacionAutomatica(101, msg), 0);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(Mostrados(), QStringList{kPreguntaNegativa});
    EXPECT_EQ(preguntas, 1);
    EXPECT_FALSE(libreDuranteLaPregunta) << "the question is asked under the lock";
    // Nothing written, the lock given back, the selection kept until the
    // run object goes.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "0");
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = 101"), "0");
    EXPECT_FALSE(C().InTransaction());
    EXPECT_EQ(ModuloDatos->SeriesBloqueo().NivelBloqueo(), 0);
    EXPECT_TRUE(OtraLoToma(QStringLiteral("Facturación")));
    EXPECT_EQ(Trabajo("SELECT COUNT(*) FROM " + fac.NombreTemporal() + " WHERE NumeroAlbaran = 101 AND Linea = 1"),
              "1");

    // The next note, in the same run object, takes the number the refused
    // one did not use.
    fw::ui::TMessageService::Instance().SetResponder(nullptr);
    Responder({});
    EXPECT_EQ(fac.FacturacionAutomatica(102, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN ORDER BY NumeroAlbaran"), "0\n500001");
}

TEST_F(FacturacionAutomaticaBloqueoTest, AChainGroupLocksUnderItsNameThatAnotherCompanyOfTheGroupHolds)
{
    Sql("UPDATE PARAFACT SET AvisoPorFacturaNeg = 'NO'");
    ASSERT_NO_FATAL_FAILURE(Grupo(QStringLiteral("Norte")));
    EsperaBloqueo(1);
    Nota(101);
    Linea(101, 1, 100, 21);
    // Another company of the group, through the general database they
    // share, holds the group's lock past the wait.
    ASSERT_TRUE(Otra(true).LockName(QStringLiteral("Facturación Norte"), 1000));
    Responder({});
    QString msg;
    EXPECT_EQ(Facturar(101, msg), 0);
    EXPECT_EQ(Mostrados(),
              QStringList{"¡El proceso «Facturación» está siendo realizado por otro usuario! Inténtelo de nuevo más "
                          "tarde."});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "0");
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN"), "0");
    EXPECT_FALSE(C().InTransaction());
    ASSERT_TRUE(otra->UnlockName(QStringLiteral("Facturación Norte")));

    // Given back, the run goes; while it writes, the group's lock is its.
    bool libreAlEscribir = true;
    TMDFacturacion::RutinasRedefinidas = QStringLiteral(":CalcularVencimientosFactura:");
    TMDFacturacion::MDFacturacionExt().CalcularVencimientosFactura = [&](int, QString&) {
        libreAlEscribir = OtraLoToma(QStringLiteral("Facturación Norte"));
        return true;
    };
    Responder({});
    EXPECT_EQ(Facturar(101, msg), 500001) << Lista(Mostrados()) << msg.toStdString();
    EXPECT_FALSE(libreAlEscribir);
    EXPECT_TRUE(OtraLoToma(QStringLiteral("Facturación Norte")));
    if (fwtest::UsingPostgres()) {
        // The server tells names apart: the company's own lock held by
        // another program does not stop a company of a group.
        Nota(102);
        Linea(102, 1, 50, 21);
        ASSERT_TRUE(otra->LockName(QStringLiteral("Facturación"), 1000));
        Responder({});
        EXPECT_EQ(Facturar(102, msg), 500002) << Lista(Mostrados()) << msg.toStdString();
        otra->UnlockName(QStringLiteral("Facturación"));
    }
}

TEST_F(FacturacionAutomaticaBloqueoTest, TheSendingComesOnceTheInvoiceIsKeptAndAFailedOneLeavesIt)
{
    Sql("UPDATE PARAFACT SET AvisoPorFacturaNeg = 'NO'");
    const struct {
        const char* Caso;
        const char* Organismo;
        const char* Modalidad;
        const char* Respuesta; // of the sending service
        const char* Informe;   // after "N.Factura <n>"; "-" nothing sent
    } casos[] = {
        {"sent at once", "Gipuzkoa", "", "Recibida", " Recibida"},
        {"queued", "Gipuzkoa", "Async", "", ""},
        {"Bizkaia sends elsewhere", "Bizkaia", "", "Recibida", "-"},
        {"the sending fails", "Gipuzkoa", "", "Error: Servicio no disponible.", " Error: Servicio no disponible."},
    };
    Otra(false);
    int nota = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        ++nota;
        Nota(nota);
        Linea(nota, 1, 100, 21);
        TicketBAI(QLatin1String(c.Organismo));
        Sql("UPDATE PARAFACT SET ModalidadFacturacion = ?", {QLatin1String(c.Modalidad)});
        // What a second program sees of the invoice when it is sent.
        QStringList vistas;
        const auto ver = [&](qlonglong Numero) {
            vistas << otra->Scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = ? AND "
                                                  "FirmaFactura = 'FIRMA'"),
                                   {Numero})
                          .toString();
        };
        const QString respuesta = QLatin1String(c.Respuesta);
        TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
        s.EnviarTicketBAI = [&](qlonglong Numero, const QString&) {
            ver(Numero);
            return respuesta;
        };
        s.EncolarEnvioTicketBAI = [&](qlonglong Numero, const QString&) { ver(Numero); };
        Responder({});
        detalles.clear();
        QString msg;
        const qlonglong n = Facturar(nota, msg);
        ASSERT_EQ(n, 500000 + nota - 100) << Lista(Mostrados()) << msg.toStdString();
        EXPECT_EQ(Consulta("SELECT NumeroFactura FROM LALBARAN WHERE NumeroAlbaran = ?", {nota}), QString::number(n));
        if (QLatin1String(c.Informe) == QLatin1String("-")) {
            EXPECT_EQ(vistas, QStringList());
            EXPECT_EQ(msg, "");
            EXPECT_EQ(detalles, QStringList());
        } else {
            EXPECT_EQ(vistas, QStringList{"1"}) << "sent once, kept and signed";
            EXPECT_EQ(msg, (QStringLiteral("N.Factura %1").arg(n) + QLatin1String(c.Informe)).trimmed());
            EXPECT_EQ(detalles, QStringList{"Resultado del Envío"});
        }
        EXPECT_EQ(Mostrados(), QStringList());
        EXPECT_FALSE(C().InTransaction());
    }
}

} // namespace facturacionAutomaticaBloqueoTest
