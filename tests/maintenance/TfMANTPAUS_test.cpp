// Usage reports typed into the grid: the defaults of a new row, the
// accumulated use shown per report (the same day's reports up to its
// number), the operator check, counter readings turned into quantities,
// and the overdue list of the equipment after every stored report.
#include "tests/maintenance/PartesFixture.h"

#include "app/PuertaPantallas.h"
#include "common/dialogs/TfGENEMLIS.h"
#include "maintenance/TfMANTPAUS.h"

#include "platform/widgets/TfGENEMENS.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using fw::dataset::TDataSetState;

class PartesUsoTest : public PartesTest {
protected:
    void SetUp() override
    {
        PartesTest::SetUp();
        if (IsSkipped())
            return;
        // The program's own door: the overdue list opens the common list
        // dialog, whose caption and rows are noted as it shows.
        InstalarPuertaPantallasPrograma();
        TfGENEMLIS::SetResponder([this](TfGENEMLIS& Dialogo) {
            listas << Dialogo.Caption() + u'|' + Dialogo.FilasComoTexto().join(QStringLiteral("\r\n"));
            return int(TDialogoComun::mrOk);
        });
    }
    void TearDown() override
    {
        TfGENEMLIS::SetResponder(nullptr);
        PartesTest::TearDown();
    }
    TfMANTPAUS* AbrirUso() { return Abrir<TfMANTPAUS>("TfMANTPAUS", "fMANTPAUS"); }
    QStringList listas;
};

TEST_F(PartesUsoTest, EachReportShowsTheUseReachedUpToItselfAndTheNamesOfItsEquipmentAndOperator)
{
    Uso(1, F(2026, 6, 1), "EQ1", "Horas", 100);
    Uso(3, F(2026, 6, 2), "EQ1", "Horas", 50);
    Uso(2, F(2026, 6, 2), "EQ1", "Horas", 20);
    Uso(4, F(2026, 6, 2), "EQ1", "Km", 7);
    auto* form = AbrirUso();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Partes de Uso (Equipos)");
    EXPECT_FALSE(form->cbIntroducirCantidadesAcumuladas->isChecked());
    QStringList vistos;
    form->Table1->RecorrerFilas([&] {
        vistos << Valor(form, "NumeroParte") + u'|' + Valor(form, "DescripcionEquipo") + u'|'
                      + Valor(form, "UsoAcumulado");
        return true;
    });
    EXPECT_EQ(vistos, (QStringList{"1|Equipo EQ1|100", "2|Equipo EQ1|120", "3|Equipo EQ1|170", "4|Equipo EQ1|7"}));

    // The operator: 0 is nobody; a code that does not exist is refused.
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form, "NumeroParte"), "5");
    EXPECT_EQ(Valor(form, "UnidadMedida"), "Años");
    Escribir(form, "CodigoEquipo", "EQ1");
    Escribir(form, "UnidadMedida", "Horas");
    Escribir(form, "Cantidad", "10");
    Escribir(form, "CodigoOperario", "9");
    Limpiar();
    Celda(form, "Cantidad");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el operario!"});
    EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, "CodigoOperario"));
    Limpiar();
    Escribir(form, "CodigoOperario", "0");
    Celda(form, "Cantidad");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    Escribir(form, "CodigoOperario", "1");
    EXPECT_EQ(Valor(form, "NombreOperario"), "Ana");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(md->AcumuladoUsoEquipo("EQ1", "Horas", F(2026, 6, 15), 999999999), 180);
    // Operation 10 (every 3 months, never done) is overdue; 180 hours are
    // not yet the 500 of operation 20.
    ASSERT_EQ(listas.size(), 1);
    EXPECT_TRUE(listas.first().contains(QStringLiteral("|ENGR|"))) << listas.first().toStdString();
    EXPECT_FALSE(listas.first().contains(QStringLiteral("ACEITE"))) << listas.first().toStdString();
}

TEST_F(PartesUsoTest, AReportNumberTakenByAnotherUserMeanwhileIsSavedAsTheNextFreeOne)
{
    Uso(1, F(2026, 6, 1), "EQ1", "Horas", 100);
    auto* form = AbrirUso();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(Valor(form, "NumeroParte"), "2");
    Escribir(form, "CodigoEquipo", "EQ1");
    Escribir(form, "UnidadMedida", "Horas");
    Escribir(form, "Cantidad", "10");
    // Another user stores reports 2 and 3 while this row is typed.
    Uso(2, F(2026, 6, 2), "EQ1", "Horas", 20);
    Uso(3, F(2026, 6, 3), "EQ1", "Horas", 30);
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    for (const QString& m : Mostrados())
        EXPECT_TRUE(m.startsWith(QLatin1String("I:"))
                    && m.contains(QStringLiteral("ha sido reasignado con el número 4")))
            << m.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMUSOEQ WHERE NumeroParte = ? AND Cantidad = ?", {4, 10}), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMUSOEQ WHERE NumeroParte = ? AND Cantidad = ?", {2, 20}), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMUSOEQ"), "4");
}

TEST_F(PartesUsoTest, CounterReadingsBecomeQuantitiesAndTheOverdueOperationsAreListed)
{
    Uso(1, F(2026, 6, 1), "EQ1", "Horas", 100);
    Uso(2, F(2026, 6, 2), "EQ1", "Horas", 50);
    auto* form = AbrirUso();
    ASSERT_TRUE(form);
    TfMANTPAUS::CodigoEquipoPorDefecto = QStringLiteral("EQ1");
    form->cbIntroducirCantidadesAcumuladas->setChecked(true);
    // The box proposes the use reached and takes the reading typed.
    QString propuesta;
    QString lectura;
    fw::ui::TMessageService::Instance().SetResponder([&](fw::ui::TfGENEMENS& Caja) {
        propuesta = Caja.EditRespuesta->text();
        Caja.EditRespuesta->setText(lectura);
        Caja.pbAceptar->click();
        return Caja.result();
    });
    const struct {
        const char* Lectura;
        const char* Propuesta;
        const char* Cantidad;
    } casos[] = {{"180", "150", "30"}, {"120", "180", "0"}, {"", "180", "0"}, {"680,5", "180", "500,5"}};
    int numero = 3;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Lectura);
        if (form->Table1->State() != TDataSetState::dsInsert)
            Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Valor(form, "CodigoEquipo"), "EQ1");
        Escribir(form, "UnidadMedida", "Horas");
        Limpiar();
        lectura = QString::fromUtf8(c.Lectura);
        Celda(form, "Cantidad");
        QCoreApplication::processEvents();
        EXPECT_EQ(Mostrados().value(0), "P:Introduzca la cantidad acumulada de Horas");
        EXPECT_EQ(propuesta, QString::fromUtf8(c.Propuesta));
        EXPECT_EQ(Consulta("SELECT Cantidad FROM PMUSOEQ WHERE NumeroParte = ?", {numero}),
                  QString::fromUtf8(c.Cantidad));
        // The report is stored at once and the next one is waiting.
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Valor(form, "NumeroParte"), QString::number(numero + 1));
        ++numero;
    }
    fw::ui::TMessageService::Instance().SetResponder(nullptr);
    // After every report the overdue list of the equipment: operation 10
    // throughout, operation 20 (every 500 hours) once 500 hours are reached.
    ASSERT_EQ(listas.size(), 4);
    EXPECT_FALSE(listas.at(2).contains(QStringLiteral("ACEITE"))) << listas.at(2).toStdString();
    EXPECT_TRUE(listas.at(3).contains(QStringLiteral("|ACEITE|"))) << listas.at(3).toStdString();
    EXPECT_TRUE(listas.at(3).contains(QStringLiteral("Detalle de Mantenimientos Vencidos del Equipo: EQ1")));
}

} // namespace
