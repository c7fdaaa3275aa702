// The global consistency check as the administrator runs it from the menu:
// the report of attachments and stored objects whose record is gone and of
// overlapping series, and the correction that removes exactly the orphans.
#include "common/masters/TfGENEBIRR.h"
#include "tests/common/MaestrosFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class IrregularidadesTest : public MaestrosComunesTest {
protected:
    void SetUp() override
    {
        MaestrosComunesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarUtilidadesComunes();
        PuertaPantallasPrueba().OnMostrarDetalle = [this](const QString& Titulo, const QString& Texto,
                                                          const QString& Opciones) {
            Informes << Titulo + u'\n' + Opciones + u'\n' + Texto;
        };
    }
    void TearDown() override
    {
        CerrarArea({"TfGENEBIRR", "TfGENEMTEX", "TfCCOMOPER", "TfGENEGANA"});
        EmpresaTest::TearDown();
    }
    TfGENEBIRR* AbrirBusqueda() { return Abrir<TfGENEBIRR>("TfGENEBIRR", "fGENEBIRR"); }
    void Documento(const QString& Tabla, const QString& Clave, const QString& Nombre)
    {
        Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES (?, ?, ?, ?)",
            {Tabla, Clave, Nombre, "/doc/" + Nombre});
    }
    void Objeto(const QString& Tabla, const QString& Clave, const QDateTime& Creado)
    {
        Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, FechaCreacion) VALUES (?, ?, ?, ?, ?)",
            {Tabla, Clave, "Foto", "Imagen", Creado});
    }
    QStringList Informes;
};

TEST_F(IrregularidadesTest, TheReportListsOrphansAndOverlapsAndTheCorrectionDeletesOnlyTheOrphans)
{
    Sql("INSERT INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, Descripcion) VALUES (?, ?, ?)", {"A", 3, "Engrase"});
    Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion) VALUES (?, ?)", {"X;1", "Prensa"});
    Documento("PMEQUIPO", "A;7", "huerfano"); // operation 7 of A is gone
    Documento("PMEQUIPO", "A;3", "punto y coma"); // the same record, either separator
    Documento("PMEQUIPO", "a|3", "barra");
    Documento("EQUIPO", "X;1", "clave simple"); // a one-field key is never split
    Documento("NO EXISTE", "1", "tabla falsa"); // not a table of the company: told, kept
    Documento("EQUIPO", "<i>Q</i>", "marcado"); // shown as text, never as markup
    Objeto("PMEQUIPO", "B|1", QDateTime::currentDateTime());
    Objeto("EQUIPO", "<b>ZZ</b>", QDateTime(QDate(2000, 1, 1), QTime(0, 0))); // older than the date: not examined
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (1, 6, 'Facturas'), (12, 6, 'Facturas'), "
        "(2, 6, 'Facturas')");

    auto* form = AbrirBusqueda();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Búsqueda de Irregularidades Globales");
    EXPECT_EQ(form->DesdeFecha->text(), "01/01/" + QString::number(QDate::currentDate().year() - 1));
    Responder({"SI"});
    form->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 1);
    const QString informe = Informes.takeFirst();
    EXPECT_TRUE(informe.startsWith("Informe de Búsqueda de Irregularidades Globales\nInterprete=HTML\r\n"
                                   "Formato=500,400\n<font face=\"Segoe UI\" size=\" "))
        << informe.toStdString();
    for (const char* texto :
         {"<center><b><font color=\"blue\">INFORME DE BUSQUEDA DE IRREGULARIDADES</font></b></center>",
          "<hr><b>Informe de Registros de Documentación Electrónica Huérfanos:</b><br><br><font color=\"red\">Los "
          "siguientes registros de Documentación Electrónica son huérfanos: EQUIPO/&lt;i&gt;Q&lt;/i&gt;, "
          "PMEQUIPO/A;7</font>",
          "No ha sido posible buscar en la tabla NO EXISTE. Motivo: la tabla no existe",
          "<b>Informe de Registros de Objetos Binarios Huérfanos:</b><br><br><font color=\"red\">Los siguientes "
          "registros de Objetos Binarios son huérfanos: PMEQUIPO/B|1</font>",
          "<b>Informe de Series Solapadas:</b><br><br><font color=\"red\">Las siguientes series están solapadas: 1 "
          "con 12, 12 con 1</font>"})
        EXPECT_TRUE(informe.contains(QString::fromUtf8(texto))) << texto << "\n" << informe.toStdString();
    EXPECT_FALSE(informe.contains("A;3")) << informe.toStdString();
    EXPECT_FALSE(informe.contains("ZZ")) << informe.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM VARUZUZO"), "6"); // nothing corrected yet

    form->CorregirIrregularidades->setChecked(true);
    form->EmitirInforme->setChecked(false);
    Responder({"SI"});
    form->pbProcesar->click();
    EXPECT_TRUE(Informes.isEmpty()); // no report asked for, the corrections made all the same
    EXPECT_EQ(Consulta("SELECT Nombre FROM VARUZUZO ORDER BY Nombre"),
              "barra\r\nclave simple\r\npunto y coma\r\ntabla falsa");
    EXPECT_EQ(Consulta("SELECT ClaveTabla FROM BLOBTAB ORDER BY ClaveTabla"), "<b>ZZ</b>");

    form->EmitirInforme->setChecked(true);
    Responder({"SI"});
    form->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 1);
    EXPECT_TRUE(Informes.first().contains("No hay registros de Documentación Electrónica huérfanos."))
        << Informes.first().toStdString();
    // The only stored object left is older than the date: its table is not examined.
    EXPECT_TRUE(Informes.first().contains("No hay registros de Objetos Binarios."));
}

TEST_F(IrregularidadesTest, OptionsAnswersAndAnInvalidDateDecideWhatRuns)
{
    auto* form = AbrirBusqueda();
    ASSERT_TRUE(form);
    // "NO" stops before anything is searched.
    Responder({"NO"});
    form->pbProcesar->click();
    EXPECT_TRUE(Informes.isEmpty());
    // An invalid date is told and nothing more happens.
    form->DesdeFecha->setText("32/13/20");
    Limpiar();
    form->pbProcesar->click();
    EXPECT_TRUE(Informes.isEmpty());
    ASSERT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Mostrados().join(u'\n').contains("Desde fecha")) << Lista(Mostrados());

    // With every process off the report is its title alone.
    form->DesdeFecha->setText("01/01/2020");
    form->pbDesactivar_Opciones->click();
    EXPECT_FALSE(form->cbBuscarSeriesSolapadas->isChecked());
    EXPECT_TRUE(form->EmitirInforme->isChecked()); // the actions are not options
    Responder({"SI"});
    form->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 1);
    EXPECT_TRUE(Informes.first().endsWith("INFORME DE BUSQUEDA DE IRREGULARIDADES</font></b></center></font>"))
        << Informes.first().toStdString();

    // An empty company has nothing to report.
    form->pbActivar_Opciones->click();
    Responder({"SI"});
    form->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 2);
    for (const char* texto : {"No hay registros de Documentación Electrónica.", "No hay registros de Objetos Binarios.",
                              "No hay series solapadas."})
        EXPECT_TRUE(Informes.last().contains(QString::fromUtf8(texto))) << texto;
}

} // namespace
