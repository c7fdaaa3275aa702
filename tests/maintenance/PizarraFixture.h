#pragma once
// The company of the maintenance board's tests (today Monday 15 June
// 2026). The board of 15 June 2026 to 15 June 2027 by weeks has week 25
// of 2026 in its first column and, 2026 having 53 weeks, week 1 of 2027
// (4 to 10 January) in column 30.
//
// "EQ-A", in service since Monday 5 January 2026, has four plan operations:
//   10 every week, last done on 6 April 2026 (ten weeks before the board):
//      nine due dates before the board and one in each of its 53 weeks;
//   20 every 3 months, never done: due 5 April, 5 July, 5 October 2026,
//      5 January and 5 April 2027;
//   30 every day, never done (shown only when asked for);
//   40 every 6 months, done on Wednesday 17 June 2026 (report 2): due 17
//      December 2026.
// Its reports: 1 (preventive, 6 April 2026), 2 (preventive, 17 June
// 2026), 3 (corrective of notice 10, 5 January 2027), 4 (corrective, 20
// June 2027, after the board). Its notices: 7 pending since 1 March 2025,
// 8 finished (16 June 2026), 9 pending but dated after the board (20 June
// 2027), 10 pending (6 January 2027).
// "EQ-B" has nothing; "EQ-Z" has a pending notice.
#include "tests/maintenance/MantenimientoFixture.h"

class PizarraTest : public MantenimientoTest {
protected:
    void Aviso(int Numero, const QDateTime& Fecha, const QString& Equipo, const QString& Estado,
               const QString& Descripcion)
    {
        Sql(QStringLiteral("INSERT INTO AVERIA (NumeroAveria, Fecha, CodigoEquipo, Descripcion, Estado) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Numero, Fecha, Equipo, Descripcion, Estado});
    }
    void ParteDescrito(int Numero, const QDateTime& Fecha, const QString& Tipo, const QString& Equipo, int Operacion,
                       const QString& Descripcion)
    {
        Parte(Numero, Fecha, Tipo, Equipo, Operacion, 0, QStringLiteral("Semanas"));
        Sql(QStringLiteral("UPDATE PMPARTEO SET DescripcionOperacion = ? WHERE NumeroParte = ?"),
            {Descripcion, Numero});
    }
    void Escenario()
    {
        Equipo(QStringLiteral("EQ-A"), F(2026, 1, 5));
        Equipo(QStringLiteral("EQ-B"), F(2026, 1, 5));
        Equipo(QStringLiteral("EQ-Z"), F(2026, 1, 5));
        Plan(QStringLiteral("EQ-A"), 10, QStringLiteral("OP10"), 1, QStringLiteral("Semanas"));
        Plan(QStringLiteral("EQ-A"), 20, QStringLiteral("OP20"), 3, QStringLiteral("Meses"));
        Plan(QStringLiteral("EQ-A"), 30, QStringLiteral("OP30"), 1, QStringLiteral("Dias"));
        Plan(QStringLiteral("EQ-A"), 40, QStringLiteral("OP40"), 6, QStringLiteral("Meses"));
        ParteDescrito(1, F(2026, 4, 6), QStringLiteral("Preventivo"), QStringLiteral("EQ-A"), 10,
                      QStringLiteral("Engrase"));
        ParteDescrito(2, F(2026, 6, 17), QStringLiteral("Preventivo"), QStringLiteral("EQ-A"), 40,
                      QStringLiteral("Revisión semestral"));
        ParteDescrito(3, F(2027, 1, 5), QStringLiteral("Correctivo"), QStringLiteral("EQ-A"), 10,
                      QStringLiteral("Cambio de junta"));
        ParteDescrito(4, F(2027, 6, 20), QStringLiteral("Correctivo"), QStringLiteral("EQ-A"), 7,
                      QStringLiteral("Reparación tardía"));
        Aviso(7, F(2025, 3, 1), QStringLiteral("EQ-A"), QStringLiteral("Pendiente"), QStringLiteral("Ruido en motor"));
        Aviso(8, F(2026, 6, 16), QStringLiteral("EQ-A"), QStringLiteral("Terminado"), QStringLiteral("Fuga"));
        Aviso(9, F(2027, 6, 20), QStringLiteral("EQ-A"), QStringLiteral("Pendiente"), QStringLiteral("Futura"));
        Aviso(10, F(2027, 1, 6), QStringLiteral("EQ-A"), QStringLiteral("Pendiente"), QStringLiteral("Fuga de aceite"));
        Aviso(11, F(2026, 7, 1), QStringLiteral("EQ-Z"), QStringLiteral("Pendiente"), QStringLiteral("Vibración"));
    }
    // "P:10" as many times, joined.
    static QString Repetida(const QString& Marca, int Veces)
    {
        QStringList r;
        for (int i = 0; i < Veces; ++i)
            r << Marca;
        return r.join(u';');
    }
};
