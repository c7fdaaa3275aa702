// The print-control log: which prints are checked and recorded, what the
// user is told, copies, previews, the template master's test run, records
// that cannot be written and two workstations recording at once.
#include "printing/ControlImpresion.h"
#include "tests/fixtures/TestDb.h"
#include "tests/printing/ImpresoFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

const QString kDocumentoControl = "[CABECERA]\r\nText=10;10;0;DOCUMENTO\r\nCamp=10;20;0;Codigo\r\n";

} // namespace

class ControlImpresionTest : public ImpresoTest {
protected:
    void SetUp() override
    {
        ImpresoTest::SetUp();
        if (IsSkipped())
            return;
        Sql("DELETE FROM CTRLIMPR");
        Sql("DELETE FROM SERIE"); // the control table is there, with its key
        Plantilla("FACT", kDocumentoControl);
        // The documents are those of SERIE: the key is SERIE's, Codigo.
        Sql("UPDATE IMPRESO SET TablaControlImpresion = 'SERIE', ControlImpresion = 'Por Defecto' WHERE Codigo = 'FACT'");
        TMensajes().GradoSilencioProceso.clear();
    }
    static fw::ui::TMessageService& TMensajes() { return fw::ui::TMessageService::Instance(); }
    void Control(const QString& General) { Parametros({{"ControlImpresionGeneral", General}}); }
    // A print form with one document of SERIE code 7 (NumeroCopias copies).
    void Documentos(int Copias = 1, const QString& Codigo = "7")
    {
        Formulario({"Codigo/ftInteger/0/", "NumeroCopias/ftInteger/0/"}, {});
        Documento({{"Numero", 1}, {"Codigo", Codigo.toInt()}, {"NumeroCopias", Copias}});
    }
    int Registros() { return Consulta("SELECT COUNT(*) FROM CTRLIMPR").toInt(); }
    QString Textos(const QString& Tipo)
    {
        QString t;
        for (const fw::ui::TMensajeMostrado& m : TMensajes().Shown)
            if (m.Tipo == Tipo)
                t += m.Texto + "\n";
        return t;
    }
    // One print into a PDF file: the pages it has (-1 when none was made).
    int ImprimirPdf()
    {
        TMensajes().ClearShown();
        return Paginas(Imprimir("FACT"));
    }
};

TEST_F(ControlImpresionTest, EachControlChecksAndRecordsAsItSays)
{
    struct Caso {
        QString General;
        bool ImpresoAntes; // a document of SERIE recorded beforehand (for "Por Impreso")
        QStringList Respuestas;
        int PaginasSegunda; // pages of the second print of the same document
        int Filas; // rows after both prints
        QString Tipo, Texto; // the message of the second print
    };
    const Caso casos[] = {
        {"Ninguno", false, {}, 1, 0, "", ""},
        {"", false, {}, 1, 0, "", ""},
        {"Advertencia solo para Eliminar", false, {}, 1, 2, "", ""},
        {"Bloqueo solo para Eliminar", false, {}, 1, 2, "", ""},
        {"Advertencia", false, {"NO"}, -1, 2, "C", "¿Desea volverlo a imprimir en cualquier caso?"},
        {"Advertencia", false, {"SI"}, 1, 2, "C", "El documento actual N.7 ya ha sido impreso el "},
        {"Bloqueo", false, {}, -1, 2, "I",
         " y ha sido bloqueado. Para desbloquearlo póngase en contacto con el Administrador."},
        {"Por Impreso (Bloqueo)", false, {}, 1, 0, "", ""},
        {"Por Impreso (Bloqueo)", true, {}, -1, 3, "I", "ha sido bloqueado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.General.toStdString() + " " + c.Respuestas.join(",").toStdString());
        Sql("DELETE FROM CTRLIMPR");
        if (c.ImpresoAntes)
            Sql("INSERT INTO CTRLIMPR (Id, CodigoImpreso, NombreTabla, ClaveRegistro, Fecha, Hora, CodigoUsuario)"
                " VALUES (1, 'FACT', 'SERIE', '99', ?, ?, 'ANA')",
                {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 5))});
        Control(c.General);
        Documentos();
        TMensajes().PresetAnswers({});
        EXPECT_EQ(ImprimirPdf(), 1);
        EXPECT_TRUE(Textos("C").isEmpty() && Textos("I").isEmpty());
        TMensajes().PresetAnswers(c.Respuestas);
        EXPECT_EQ(ImprimirPdf(), c.PaginasSegunda);
        EXPECT_EQ(Registros(), c.Filas);
        if (!c.Tipo.isEmpty())
            EXPECT_TRUE(Textos(c.Tipo).contains(c.Texto)) << Textos(c.Tipo).toStdString();
        else
            EXPECT_TRUE(Textos("C").isEmpty() && Textos("I").isEmpty());
    }
    // The message names the last print: its date, time and user.
    Sql("DELETE FROM CTRLIMPR");
    Sql("INSERT INTO CTRLIMPR (Id, CodigoImpreso, NombreTabla, ClaveRegistro, Fecha, Hora, CodigoUsuario)"
        " VALUES (5, 'FACT', 'SERIE', '7', ?, ?, 'ANA')",
        {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 5))});
    Control("Bloqueo");
    Documentos();
    EXPECT_EQ(ImprimirPdf(), -1);
    EXPECT_TRUE(Textos("I").contains("El documento actual N.7 ya ha sido impreso el 01/03/2024 a las 09:05 por el "
                                     "usuario ANA y ha sido bloqueado. Para desbloquearlo póngase en contacto con el "
                                     "Administrador."))
        << Textos("I").toStdString();
    // A new row follows the greatest Id; the time sits on the zero day.
    EXPECT_EQ(Consulta("SELECT MAX(Id) FROM CTRLIMPR"), "6");
    EXPECT_EQ(Consulta("SELECT CodigoImpreso, NombreTabla, ClaveRegistro FROM CTRLIMPR WHERE Id = 6"), "FACT|SERIE|7");
    fw::db::TDbConnection& c = *ContextoDatos()->Database()->Conexion();
    const QDateTime hora = c.Dialect()
                               .FromDb(c.Scalar("SELECT Hora FROM CTRLIMPR WHERE Id = 6"), fw::db::TColumnKind::DateTime)
                               .toDateTime();
    EXPECT_EQ(hora.date(), QDate(1899, 12, 30));
}

TEST_F(ControlImpresionTest, CopiesAreOnePrintAndPreviewsAreNone)
{
    Control("Bloqueo");
    // Three copies on the printer: one check, one record, three pages.
    Documentos(3);
    Imprimir("FACT", true);
    EXPECT_EQ(Paginas(Archivo("impresora.pdf")), 3);
    EXPECT_EQ(Registros(), 1);
    // A preview neither asks nor records; printing from it records once.
    Sql("DELETE FROM CTRLIMPR");
    Documentos(1);
    OpcionesImpreso().PrevisualizacionImpreso = true;
    OpcionesImpreso().CodigoFormatoImpreso = "FACT";
    int vistas = 0;
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& f) {
        ++vistas;
        EXPECT_EQ(Registros(), 0);
        f.pbImprimirClick();
    };
    form->ImpresoraIncondicional.clear();
    form->ImprimirDocumento();
    TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(Registros(), 1);
    EXPECT_EQ(Paginas(Archivo("impresora.pdf")), 1);
}

TEST_F(ControlImpresionTest, TestRunsEmptyKeysAndFailedRecords)
{
    Control("Bloqueo");
    // The template master's test run never asks and never records.
    Documentos();
    OpcionesImpreso().FormularioLlamador = "fGENEIMPR";
    EXPECT_EQ(ImprimirPdf(), 1);
    EXPECT_EQ(ImprimirPdf(), 1);
    EXPECT_EQ(Registros(), 0);
    OpcionesImpreso().FormularioLlamador.clear();
    // A Temporal without SERIE's key fields has an empty key: no check.
    form.reset();
    Formulario({"Otro/ftString/10/"}, {});
    Documento({{"Numero", 1}, {"Otro", "x"}});
    EXPECT_EQ(ImprimirPdf(), 1);
    EXPECT_EQ(ImprimirPdf(), 1);
    EXPECT_EQ(Registros(), 0);
    // A row the log cannot hold is refused with its reason.
    QString motivo;
    EXPECT_FALSE(fw::impresion::RegistrarImpresion(*ContextoDatos()->Database()->Conexion(), "FACT", "SERIE",
                                                   QString(300, 'x'), "ANA", QDateTime::currentDateTime(), motivo));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_EQ(Registros(), 0);
}

TEST_F(ControlImpresionTest, AFailedRecordStopsAGuardedPrint)
{
    Control("Bloqueo");
    // The log's key holds 255 characters: a longer key cannot be written.
    Sql("UPDATE IMPRESO SET TablaControlImpresion = '' WHERE Codigo = 'FACT'");
    form = std::make_unique<TfVAZEROVE>();
    const QString cab = "Tabla Temporal 1\r\n/C/1/Clave/ftString/255/*\r\n/C/2/Otra/ftString/255/*\r\n"
                        "/I/1/<Primary>/Clave;Otra\r\n";
    ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(form->Temporal, cab));
    form->Temporal->Append();
    form->Temporal->FieldByName("Clave")->SetAsString(QString(200, 'a'));
    form->Temporal->FieldByName("Otra")->SetAsString(QString(200, 'b'));
    form->Temporal->Post();
    EXPECT_EQ(ImprimirPdf(), -1);
    EXPECT_TRUE(Textos("A").contains("Imposible grabar el registro. Motivo: ")) << Textos("A").toStdString();
    EXPECT_EQ(Registros(), 0);
    // Under a control that only guards deletes, the document is still made.
    Control("Bloqueo solo para Eliminar");
    EXPECT_EQ(ImprimirPdf(), 1);
    EXPECT_TRUE(Textos("A").contains("Imposible grabar el registro. Motivo: "));
}

TEST_F(ControlImpresionTest, TwoWorkstationsRecordingAtOnceGetTheirOwnNumbers)
{
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "two server connections at once";
    const fw::db::TDbServerConfig config = ContextoDatos()->Database()->Conexion()->Config();
    const QString base = ContextoDatos()->Database()->Conexion()->LogicalDatabase();
    std::atomic<int> fallos{0};
    auto puesto = [&](const QString& Usuario) {
        fw::db::TDbConnection c(config, base);
        if (!c.Open()) {
            ++fallos;
            return;
        }
        for (int i = 0; i < 25; ++i) {
            QString motivo;
            if (!fw::impresion::RegistrarImpresion(c, "FACT", "SERIE", QString::number(i), Usuario,
                                                   QDateTime::currentDateTime(), motivo))
                ++fallos;
        }
        c.Close();
    };
    std::thread a(puesto, QString("ANA"));
    std::thread b(puesto, QString("LUIS"));
    a.join();
    b.join();
    EXPECT_EQ(fallos.load(), 0);
    EXPECT_EQ(Registros(), 50);
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT Id) FROM CTRLIMPR").toInt(), 50);
}
