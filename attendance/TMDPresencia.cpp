#include "attendance/TMDPresencia.h"

#include "attendance/serial/TSerial.h"
#include "data/CompletarEstructura.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"

TMDPresencia* MDPresencia = nullptr;

namespace tmdPresencia {

// The module's tables; a company made before one of them or one of their
// columns gains it when the module is made.
const char* const kTablasPresencia[] = {
    "PARAPRES", "LECTURA",  "MARCAJE",  "HORARIO", "CALENOPE", "CALENDAR", "OPERARIO",
    "INCIDENC", "CONTADOR", "FRANJAHO", "LBLOQUE", "BONO",     "PARAPRIM",
};

} // namespace tmdPresencia

TMDPresencia::TMDPresencia(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDPresencia"), Owner)
{
    Parametros = new TZRBTable(this);
    Parametros->setObjectName(QStringLiteral("Parametros"));
    Parametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Parametros->SetTableName(QStringLiteral("PARAPRES"));

    // The terminals answer when asked (LeerMarcaje polls); the component's
    // thread gathers no messages, since no message handler is set.
    Serial1 = new TSerial(this);
    Serial1->setObjectName(QStringLiteral("Serial1"));
    Serial1->RxEventMode = eOpModes::rxMessage;
    Serial1->MessageStartChar = 0;
    Serial1->MessageAppendCount = 1;
    Serial1->NotifyErrors = eNotifyErr::neEvent;
    Serial1->OnError = [this](QObject* Sender) { Serial1Error(Sender); };
}

TMDPresencia::~TMDPresencia()
{
    DesconectarPuerto();
}

TMDPresencia* TMDPresencia::CrearMDPresencia(QObject* Owner)
{
    return CrearInstancia(MDPresencia, Owner);
}

void TMDPresencia::ModuloDatosCreate(QObject* /*Sender*/)
{
    CalculoInicializado = false;
    if (!ModuloDatos)
        return;
    CompletarTablasEmpresa(tmdPresencia::kTablasPresencia);
    if (!AbrirParametros(Parametros))
        return;
    // A company without parameters gets the usual line: port 1 at 9600
    // baud, no parity, one stop bit, eight data bits, the default terminal.
    CrearFilaParametros(Parametros, TFaltaParametros::TablaVacia, [](TZRBTable& fila) {
        const auto texto = [&](const char* Campo, const char* Valor) {
            fila.FieldByName(QLatin1String(Campo))->SetAsString(QString::fromUtf8(Valor));
        };
        fila.FieldByName(QStringLiteral("Puerto"))->SetAsInteger(1);
        fila.FieldByName(QStringLiteral("Velocidad"))->SetAsFloat(9600);
        texto("Paridad", "Ninguna");
        fila.FieldByName(QStringLiteral("BitsStop"))->SetAsInteger(1);
        fila.FieldByName(QStringLiteral("BitsDatos"))->SetAsInteger(8);
        texto("RedondeoEntradas", "Ninguno");
        texto("RedondeoSalidas", "Ninguno");
        texto("RedondeoIncidencias", "Ninguno");
        texto("ImputarNocturnasDiaSalida", "NO");
        texto("TiempoParadaEsPresencia", "NO");
        texto("ContarIncImputables", "NO");
        texto("ContarIncNoImputables", "NO");
        texto("AjusteTiempoAHorario", "SI");
    });
}

void TMDPresencia::ReleerParametros()
{
    if (!Parametros->Active())
        AbrirParametros(Parametros);
    else
        Parametros->Refresh();
    if (Parametros->Active())
        Parametros->First();
}

QString TMDPresencia::Parametro(const char* Campo) const
{
    return LeerParametro(Parametros, QLatin1String(Campo));
}
