#pragma once
// What the outgoing generators share around the engine: the template of a
// configuration, the message saved and recorded in LOGEDI.
#include "edi/outgoing/PlantillaEDI.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace GrabacionEDI {

// The Instrucciones of the configuration; empty for an unknown code.
QString LeerPlantillaEDI(const QString& CodigoConfiguracion);

// The configuration's FormatoMensaje; empty for an unknown code.
QString FormatoConfiguracionEDI(const QString& CodigoConfiguracion);

// Saves the message under NombreFichero (replacing any file of that name)
// and records it in LOGEDI with the document's type and number. The file
// is written under a temporary name and renamed once whole, so a failed
// save leaves no part of it; no row is recorded then. False, with Error
// "Error: ¡No ha sido posible grabar el fichero!", when saving or
// recording fails.
bool GrabarMensajeEDI(const TMotorPlantillaEDI& Motor, const QString& NombreFichero, bool RetornoDeCarro,
                      const QString& TipoDocumento, int NumeroDocumento, QString& Error);

// The LOGEDI row of a generated message: the next Id, taken again when
// another station took it meanwhile.
bool RegistrarLogEDI(const QString& TipoDocumento, int NumeroDocumento);

} // namespace GrabacionEDI

// One row of a query, its columns by name in any case.
class TFilaEDI {
public:
    bool Existe = false;
    QVariant Valor(const QString& Campo) const { return fValores.value(Campo.toLower()); }
    QString Texto(const QString& Campo) const { return Valor(Campo).toString(); }
    double Numero(const QString& Campo) const;
    QDateTime Fecha(const QString& Campo) const;
    bool Tiene(const QString& Campo) const { return fValores.contains(Campo.toLower()); }
    void Poner(const QString& Campo, const QVariant& Valor) { fValores.insert(Campo.toLower(), Valor); }

private:
    QHash<QString, QVariant> fValores;
};

namespace GrabacionEDI {

// The rows of a statement with bound values, on the company connection;
// false when it cannot be run.
bool LeerFilasEDI(const QString& Sentencia, const QVariantList& Valores, QList<TFilaEDI>& Filas);
// The first row (Existe false when none); false when it cannot be run.
bool LeerFilaEDI(const QString& Sentencia, const QVariantList& Valores, TFilaEDI& Fila);
// The first value of the first row; invalid when none.
QVariant ValorEDI(const QString& Sentencia, const QVariantList& Valores);

// The own company's general parameters (PARAGENE) the messages carry.
TFilaEDI EmpresaEDI();

} // namespace GrabacionEDI
