/*
 * Builds on the carrier database setup to run tests with real forms on screen, and gives them a
 * helper that turns PDF bytes into text. SetUp stops early if the base setup skipped; otherwise it
 * registers the modules, creates the orders module, shows the area, sets the user and leaves
 * IMPRESO with one template. TearDown goes the other way: forms, orders module, then the base. A
 * derived class limits the user by overriding NoAccesibles, which SetUp reads.
 */
#pragma once
// The carrier tests inside the running program: its registration, an MDI
// area, the user JEFE and a delivery-note template, so that the note
// listing and the expedition dialog open as the user opens them.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/shipping/EnviosFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "sales/TMDPedidos.h"
#include "tools/ServiciosHerramientas.h"

#include <QProcess>

class ProgramaEnviosTest : public ProgramasEnAreaTest<EnviosTest> {
protected:
    void SetUp() override
    {
        // Named explicitly, so that any SetUp of ProgramasEnAreaTest in between is bypassed.
        EnviosTest::SetUp();
        // A skip inside the base setup returns from that call alone, so it has to be asked for
        // here.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        mdp = TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE"), NoAccesibles()));
        Sql("DELETE FROM IMPRESO");
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES ('ALB1', 'ALB1', 'Albaran', 'Grafico', "
            "'A4', '', 'Ninguno', '', ?)",
            {QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=270\r\n[CABECERA]\r\n"
                            "Text=10;5;0;ALBARAN\r\nCamp=40;5;0;NumeroAlbaran\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n")});
    }
    void TearDown() override
    {
        // Runs after a skipped SetUp too. The forms close while the orders module still exists.
        CerrarArea({"TfFACTLALB", "TfFACTEXPT", "TfFACTLEEN", "TfFACTALBA"});
        delete MDPedidos;
        EnviosTest::TearDown();
    }
    virtual QString NoAccesibles() const { return QString(); }
    // The text of a PDF after qpdf found it sound.
    static QString TextoPdf(const QByteArray& Pdf, const QString& Ruta)
    {
        QFile f(Ruta);
        // EXPECT and not ASSERT: a fatal assertion needs a function returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Pdf);
        // Closed first, so that the bytes are on disk when the two programs read the path.
        f.close();
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess t;
        // The final "-" sends the text to standard output, where it is read below.
        t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
        t.waitForFinished(60000);
        return QString::fromUtf8(t.readAllStandardOutput());
    }

    TMDPedidos* mdp = nullptr;
};
