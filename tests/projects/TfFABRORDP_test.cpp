// The template form as the user drives it, through its handlers: a new
// template described after its code, rescaling when a saved template's
// quantity changes, the units' own rules, deletion with its units, and the
// program's registration.
#include "tests/common/MaestrosFixture.h"
#include "tests/projects/ProyectosFixture.h"

#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "production/RegistroProduccion.h"
#include "production/TfFABRORDP.h"

#include <QTabWidget>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

class TfFABRORDPTest : public ProgramasEnAreaTest<ProyectosTest> {
protected:
    void SetUp() override
    {
        ProyectosTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 760));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarModuloFabricacion();
    }
    void TearDown() override
    {
        CerrarArea({"TfFABRORDP"});
        ProyectosTest::TearDown();
    }
    TfFABRORDP* AbrirPlantillas()
    {
        auto* form = Abrir<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    void Plantilla(const QString& Codigo, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, Cantidad) VALUES (?, ?, ?)"),
            {Codigo, QStringLiteral("Plantilla ") + Codigo, Cantidad});
        Sql(QStringLiteral("INSERT INTO UDADCOMP (CodigoPlantilla, Unidad, Cantidad, Importe) VALUES (?, '1', 4, 10)"),
            {Codigo});
        Sql(QStringLiteral("INSERT INTO UDADEXTP (CodigoPlantilla, Unidad, Cantidad) VALUES (?, '1', 2)"), {Codigo});
        Sql(QStringLiteral("INSERT INTO UDADINTP (CodigoPlantilla, Unidad, Tiempo) VALUES (?, '1', 6)"), {Codigo});
    }
    QString Unidades(const QString& Codigo)
    {
        return Consulta(
            QStringLiteral("SELECT C.Cantidad, C.Importe, E.Cantidad, I.Tiempo FROM UDADCOMP C, UDADEXTP E, "
                           "UDADINTP I WHERE C.CodigoPlantilla = ? AND E.CodigoPlantilla = ? "
                           "AND I.CodigoPlantilla = ?"),
            {Codigo, Codigo, Codigo});
    }
    static void En(TfFABRORDP* Form, const QString& Codigo)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Codigo}));
    }
    static void Cantidad(TfFABRORDP* Form, double Valor)
    {
        Form->Table1->Edit();
        Form->Table1->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(Valor);
        Form->pbConformeClick(Form->pbConforme);
        Procesar();
    }
};

// A new template: the code typed makes its description; quantity 1 and the
// parameters' price per kilometre; saved, a next one is started.
TEST_F(TfFABRORDPTest, UnaPlantillaNuevaSeDescribePorSuCodigo)
{
    Parafabr(QStringLiteral("PrecioKilometro = 0.35"));
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), QStringLiteral("Introducción de Plantillas de Ordenes de Trabajo"));
    QStringList paginas;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        paginas << form->PageControl1->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"General", "Comercial", "T.Externos", "T.Internos"}));
    form->AgregarClick(form->Agregar);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    QTest::keyClicks(form->EditCodigoPlantilla, QStringLiteral("A1"));
    form->EditCodigoPlantillaKeyUp(form->EditCodigoPlantilla);
    EXPECT_EQ(form->Table1->FieldByName("Descripcion")->AsString(), QStringLiteral("Plantilla A1"));
    form->pbConformeClick(form->pbConforme);
    Procesar();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, Descripcion, Cantidad, PrecioKilometro FROM ORDENFP")),
              QStringLiteral("A1|Plantilla A1|1|0,35"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList());
}

// A saved template's quantity from 2 to 3 rescales its units by 1.5; from 0
// nothing is rescaled; a new template never rescales.
TEST_F(TfFABRORDPTest, CambiarLaCantidadReescalaLasUnidades)
{
    Plantilla(QStringLiteral("P"), 2);
    Plantilla(QStringLiteral("Q"), 0);
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    Cantidad(form, 3);
    EXPECT_EQ(Unidades(QStringLiteral("P")), QStringLiteral("6|15|3|9"));
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("Q")));
    Cantidad(form, 3);
    EXPECT_EQ(Unidades(QStringLiteral("Q")), QStringLiteral("4|10|2|6"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Cantidad FROM ORDENFP WHERE CodigoPlantilla = 'Q'")), "3");
    EXPECT_EQ(Mostrados(), QStringList());
}

// The units' own rules: a commercial unit's amount, a control unit without
// quantity, an operation that does not exist.
TEST_F(TfFABRORDPTest, ReglasDeLasUnidades)
{
    Plantilla(QStringLiteral("P"), 2);
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    form->Table2->Append();
    form->Table2->FieldByName("Unidad")->SetAsString(QStringLiteral("2"));
    form->Table2->FieldByName("Cantidad")->SetAsFloat(4);
    form->Table2->FieldByName("Precio")->SetAsFloat(10);
    form->Table2->FieldByName("Descuento")->SetAsFloat(25);
    form->Table2->Post();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Importe FROM UDADCOMP WHERE Unidad = '2'")), "30");

    form->Table4->Append();
    EXPECT_EQ(form->Table4->FieldByName("Cantidad")->AsFloat(), 2);
    form->Table4->FieldByName("Unidad")->SetAsString(QStringLiteral("2"));
    form->Table4->FieldByName("TipoOperacion")->SetAsString(QStringLiteral("Control"));
    form->Table4->FieldByName("Cantidad")->SetAsFloat(5);
    form->Table4->Post();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Cantidad, TipoOperacion FROM UDADINTP WHERE Unidad = '2'")),
              QStringLiteral("0|Control"));

    form->Table3->Append();
    form->Table3->FieldByName("Unidad")->SetAsString(QStringLiteral("2"));
    form->Table3->FieldByName("CodigoOperacion")->SetAsString(QStringLiteral("NOHAY"));
    EXPECT_THROW(form->Table3->Post(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el código de operación!")});
    form->Table3->Cancel();
}

// Deleting a template takes its units; a refused deletion keeps them.
TEST_F(TfFABRORDPTest, EliminarUnaPlantillaConSusUnidades)
{
    Plantilla(QStringLiteral("P"), 2);
    Plantilla(QStringLiteral("Q"), 2);
    // Q was printed and its printouts block its deletion.
    ParametroGeneral(QStringLiteral("ControlImpresionGeneral"), QStringLiteral("Por Impreso (Bloqueo)"));
    Sql(QStringLiteral("INSERT INTO IMPRESO (Codigo, Descripcion, ControlImpresion, TablaControlImpresion) "
                       "VALUES ('PLANT', 'Plantilla', 'Por Defecto', 'ORDENFP')"));
    Sql(QStringLiteral("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso, Fecha, Hora) "
                       "VALUES (1, 'ORDENFP', 'Q', 'PLANT', ?, ?)"),
        {F(2026, 6, 1), QDateTime(QDate(2026, 6, 1), QTime(10, 0))});
    auto* form = AbrirPlantillas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("Q")));
    Responder({QStringLiteral("SI")});
    form->EliminarPlantilla();
    EXPECT_EQ(Mostrados().value(0), QStringLiteral("C:¿ Está seguro de querer eliminar el registro ?"));
    EXPECT_EQ(Mostrados().value(1),
              QStringLiteral("A:¡El documento actual no puede ser eliminado porque ha sido impreso previamente!"));
    EXPECT_EQ(Unidades(QStringLiteral("Q")), QStringLiteral("4|10|2|6"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP WHERE CodigoPlantilla = 'Q'")), "1");

    ASSERT_NO_FATAL_FAILURE(En(form, QStringLiteral("P")));
    Limpiar();
    Responder({QStringLiteral("SI")});
    form->EliminarPlantilla();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP WHERE CodigoPlantilla = 'P'")), "0");
    EXPECT_EQ(Unidades(QStringLiteral("P")), QString());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM UDADCOMP")), "1");
}

} // namespace
