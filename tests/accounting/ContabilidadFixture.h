#pragma once
// A company for the accounting tests: the central data module on company 2,
// accounting parameters given by each test, and the accounting data module
// made after them (it reads them once, as the program does at start).
#include "accounting/TMDContabilidad.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatosModulo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "tests/common/EmpresaFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

class ContabilidadTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        decimalesBase = TModuloDatos::DecimalesMonedaBase;
        TModuloDatos::DecimalesMonedaBase = 2;
        Crear();
        Sql(QStringLiteral("INSERT INTO PARACONT (IdRegistro, DigitosCuentas, MesInicioEjercicio) VALUES (1, 8, 1)"));
        Crear();
    }
    void TearDown() override
    {
        delete MDContabilidad;
        mdk = nullptr;
        TModuloDatosModulo::SetReloj({});
        TModuloDatos::DecimalesMonedaBase = decimalesBase;
        EmpresaTest::TearDown();
    }
    // The accounting module made again, over the parameters as they are.
    void Crear()
    {
        delete MDContabilidad;
        mdk = TMDContabilidad::CrearMDContabilidad(inic.get());
    }
    // Changes accounting parameters and makes the module again.
    void Paracont(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PARACONT SET ") + Asignaciones, Valores);
        Crear();
    }
    void Cuenta(const QString& Codigo, const QString& Titulo = QString(), const QString& Tipo = QString())
    {
        Sql(QStringLiteral("INSERT INTO CUENTA (Codigo, Titulo, Tipo) VALUES (?, ?, ?)"),
            {Codigo, Titulo.isEmpty() ? QStringLiteral("Cuenta ") + Codigo : Titulo, Tipo});
    }
    // The rows of a query, each as its values joined by blanks (numbers as
    // numbers: 100, not 100.00000000).
    QStringList Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QStringList filas;
        fw::db::TDbConnection* c = mdk->Conexion();
        auto q = c->Select(Sentencia, Valores);
        while (q && q->next()) {
            QStringList valores;
            for (int i = 0; i < q->record().count(); ++i) {
                const QVariant v = q->value(i);
                bool numero = false;
                const double n = v.toString().toDouble(&numero);
                valores << (numero ? QString::number(n, 'g', 12) : v.toString());
            }
            filas << valores.join(u' ');
        }
        return filas;
    }
    static QDateTime D(int Anio, int Mes, int Dia) { return QDateTime(QDate(Anio, Mes, Dia), QTime(0, 0)); }
    static QString Mensajes() { return fw::ui::TMessageService::Instance().MensajeProceso; }
    static void OlvidarMensajes() { fw::ui::TMessageService::Instance().MensajeProceso.clear(); }

    TMDContabilidad* mdk = nullptr;
    int decimalesBase = 2;
};
