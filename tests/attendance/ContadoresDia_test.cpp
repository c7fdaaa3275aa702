// The counters of an operator's day: the time bands' counters of the
// schedule, the calculated and conditional counters over the array, and
// the list of chosen counters with the day's fixed elements.
#include "helpers/Numeros.h"
#include "tests/attendance/FixtureHorarios.h"

#include <stdexcept>
#include <vector>

namespace {

class ContadoresDiaTest : public HorariosTest {
protected:
    void SetUp() override
    {
        HorariosTest::SetUp();
        if (IsSkipped())
            return;
        plantilla = PlantillaNumerica(2);
        SetPlantillaNumerica(2, QStringLiteral("#,##0.00"));
        Horario(
            {.Numero = 1, .Inicio1 = "08:00", .Final1 = "13:00", .Inicio2 = "15:00", .Final2 = "19:00", .Horas = 9});
        Operario(1, 10);
        Calendario(10, lunes, 1);
        Incidencia(5, "SI", 100);
        Incidencia(6, "NO", 100);
        // Monday: 08-13, away from 15:00 (incidence 5) to 16:00, then to 19:30.
        Marcaje(1, lunes, "08:00", "Entrada", 1);
        Marcaje(1, lunes, "13:00", "Salida", 1);
        Marcaje(1, lunes, "15:00", "Incidencia", 1, 5);
        Marcaje(1, lunes, "16:00", "Entrada", 1);
        Marcaje(1, lunes, "19:30", "Salida", 1);
        // Bands: the morning to block 1, the afternoon to block 2, the
        // evening to no block.
        Franja(1, "08:00", "13:00", 1);
        Franja(1, "15:00", "19:00", 2);
        Franja(1, "19:00", "22:00", 0);
        Bloque(1, 10, 11);
        Bloque(2, 12, 11);
        Bloque(2, 13, 0);
    }
    void TearDown() override
    {
        SetPlantillaNumerica(2, plantilla);
        HorariosTest::TearDown();
    }
    void Franja(int Horario, const char* Desde, const char* Hasta, int Bloque)
    {
        Sql(QStringLiteral(
                "INSERT INTO FRANJAHO (NumeroHorario, DesdeHora, HastaHora, NumeroBloque) VALUES (?, ?, ?, ?)"),
            {Horario, QLatin1String(Desde), QLatin1String(Hasta), Bloque});
    }
    void Bloque(int Codigo, int Presencia, int Ausencia)
    {
        Sql(QStringLiteral("INSERT INTO LBLOQUE (CodigoBloque, ContadorPresencia, ContadorAusencia) VALUES (?, ?, ?)"),
            {Codigo, Presencia, Ausencia});
    }
    void Contador(int Codigo, const char* Descripcion, const char* Tipo, const char* Formula, const char* Horarios = "",
                  double Minimo = 0)
    {
        Sql(QStringLiteral("INSERT INTO CONTADOR (Codigo, DescripcionAbreviada, Tipo, Formula, HorariosAplicables, "
                           "TiempoMinimo) VALUES (?, ?, ?, ?, ?, ?)"),
            {Codigo, QLatin1String(Descripcion), QLatin1String(Tipo), QLatin1String(Formula), QLatin1String(Horarios),
             Minimo});
    }

    QString plantilla;
    std::vector<double> a = std::vector<double>(1000, 0.0);
};

TEST_F(ContadoresDiaTest, BandsCalculatedAndConditionalCountersFillTheArray)
{
    // Counted by code: 26 sees 20 though written before it.
    Contador(26, "Doble", "Calculado", "C20*2");
    Contador(20, "Total", "Calculado", "C10+C12");
    Contador(21, "Corto", "Calculado", "C10-4,5", "", 0.5); // exactly its minimum: kept
    Contador(22, "Otro horario", "Calculado", "7", "2,3"); // not this schedule
    Contador(23, "Este horario", "Calculado", "8", "3,1");
    Contador(30, "Jornada", "Condicional", "C20>=8 AND C22<1");
    Contador(31, "Nunca", "Condicional", "C20<1");
    Contador(32, "Otro", "Condicional", "C20>1", "2");
    a[21] = 0.25;
    md->CalculaContadores(1, lunes, 0, a);
    EXPECT_DOUBLE_EQ(a[10], 5); // 08-13 present
    EXPECT_DOUBLE_EQ(a[12], 3); // 16-19 of 15-19
    EXPECT_DOUBLE_EQ(a[13], 3);
    EXPECT_DOUBLE_EQ(a[11], 0); // absence within bands is not counted
    EXPECT_DOUBLE_EQ(a[20], 8);
    EXPECT_DOUBLE_EQ(a[21], 0.25);
    EXPECT_DOUBLE_EQ(a[22], 0);
    EXPECT_DOUBLE_EQ(a[23], 8);
    EXPECT_DOUBLE_EQ(a[26], 16);
    EXPECT_DOUBLE_EQ(a[30], 1);
    EXPECT_DOUBLE_EQ(a[31], 0);
    EXPECT_DOUBLE_EQ(a[32], 0);
}

TEST_F(ContadoresDiaTest, TheListShowsTheChosenCountersOfTheComputedDay)
{
    Contador(20, "Total", "Calculado", "C10+C12");
    Contador(24, "Extra", "Calculado", "C105");
    Contador(25, "Ausencia", "Calculado", "I5+C102");
    Contador(30, "Jornada", "Condicional", "C101>=8");
    a[999] = 4;
    // No list in the parameters: nothing, the array cleared.
    EXPECT_EQ(md->VerListaContadores(1, lunes, QString(), a), QString());
    EXPECT_DOUBLE_EQ(a[999], 0);

    Parametros(QStringLiteral("ListaContadores = '20,25,30'"));
    EXPECT_EQ(md->VerListaContadores(1, lunes, QString(), a),
              QStringLiteral("Total: 8,00\r\nAusencia: 2,00\r\nJornada: 1,00\r\n"));
    EXPECT_DOUBLE_EQ(a[100], 9); // the shift
    EXPECT_DOUBLE_EQ(a[101], 8.5); // present 08-13 and 16-19:30
    EXPECT_DOUBLE_EQ(a[205], 1); // incidence 5: 15-16
    EXPECT_DOUBLE_EQ(a[102], 1); // imputable
    EXPECT_DOUBLE_EQ(a[103], 0);
    EXPECT_DOUBLE_EQ(a[104], 9.5);
    EXPECT_DOUBLE_EQ(a[105], 0.5);

    EXPECT_EQ(md->VerListaContadores(1, lunes, QStringLiteral("todos"), a),
              QStringLiteral("Total: 8,00\r\nExtra: 0,50\r\nAusencia: 2,00\r\nJornada: 1,00\r\n"));
    // A list entry that is not a number, or an option the list does not know.
    Parametros(QStringLiteral("ListaContadores = '20,x'"));
    EXPECT_THROW(md->VerListaContadores(1, lunes, QString(), a), std::invalid_argument);
    EXPECT_THROW(md->VerListaContadores(1, lunes, QStringLiteral("OTRA"), a), std::invalid_argument);
}

} // namespace
