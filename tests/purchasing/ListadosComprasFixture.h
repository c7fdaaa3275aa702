#pragma once
// The purchasing printouts opened as the user opens them, on the purchasing
// company, printed to a PDF file of the test's folder; the PDF is checked
// with qpdf and read back with pdftotext.
#include "data/ConfiguracionPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/ImpresosIniciales.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TfListadoDocumentoCompras.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

class ListadosComprasTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        RegistrarListadosCompras();
        // The company's initial templates go: each test prints with its own.
        Sql("DELETE FROM IMPRESO");
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMLDOC", "TfCCOMLDSO", "TfCCOMLDRE", "TfCCOMLETI", "TfOPROIOFE"});
        ImpresionDirecta() = false;
        ConfiguracionPrograma().Restablecer();
        ComprasTest::TearDown();
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("listado.pdf")); }
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Instrucciones)
    {
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", Instrucciones});
    }
    // A template the company starts with, as shipped in the structure
    // folder (schema/IMPRESOS), under its own code.
    void PlantillaInicial(const QString& Codigo)
    {
        for (const TImpresoInicial& p : LeerImpresosIniciales(fwtest::RutaFuente(QStringLiteral("schema")) + QStringLiteral("/IMPRESOS")))
            if (p.Codigo == Codigo) {
                Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
                    "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {p.Codigo, p.Descripcion, p.TipoDocumento, p.Modo, p.Formato, p.ImpresoraPorDefecto,
                     p.ControlImpresion, p.TablaControlImpresion, p.Instrucciones});
                return;
            }
        ADD_FAILURE() << "no initial template " << Codigo.toStdString();
    }
    // The text of a PDF file (layout kept), after qpdf found it sound;
    // empty when there is none.
    static QString TextoPdf(const QString& Ruta, bool* Correcto = nullptr)
    {
        if (Correcto)
            *Correcto = false;
        if (!QFile::exists(Ruta))
            return QString();
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        q.waitForFinished(60000);
        if (Correcto)
            *Correcto = q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0;
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // "&Listar" into the PDF file, without preview; the text printed.
    QString Listar(TfListadoImpreso* Form)
    {
        QFile::remove(Pdf());
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        bool correcto = false;
        const QString texto = TextoPdf(Pdf(), &correcto);
        if (!texto.isEmpty())
            EXPECT_TRUE(correcto) << "qpdf --check refused the PDF";
        return texto;
    }
    // The printed lines, blanks simplified.
    static QStringList Lineas(const QString& Texto)
    {
        QStringList r;
        for (const QString& l : Texto.split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }

    QTemporaryDir carpeta;
};
