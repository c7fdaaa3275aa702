#pragma once
// The client of the plant's MES service (PRUNAX): one record a call, sent
// to the service's "SaveTableRow" operation as a SOAP request of our own
// envelope, its columns the record's Name=Value lines. The configuration is
// PARAPROD.CfgMES: "Url" (the service's address), "Company", "Usuario" and
// "Clave" (kept encrypted, see data/SecretosCifrados.h; it travels only in
// the request and is never written to a log).
#include <QString>
#include <QStringList>
#include <functional>

namespace fw::production {

// Sends one record; Respuesta is empty when the service answered "OK" (in
// any letter case) and otherwise holds its answer, or why no answer came.
void EnviarDatosPRUNAX(const QString& Configuracion, const QString& TipoRegistro, QString& Respuesta,
                       const QStringList& Datos);
// The same, the request and the answer handed to the two observers as
// they travel (a log writes them; the request holds the password).
void EnviarDatosPRUNAX(const QString& Configuracion, const QString& TipoRegistro, QString& Respuesta,
                       const QStringList& Datos, const std::function<void(const QByteArray&)>& AlEnviar,
                       const std::function<void(const QByteArray&)>& AlRecibir);

// The SOAP request of a record (the password as given): what the service
// receives.
QByteArray PeticionSaveTableRow(const QString& Usuario, const QString& Clave, const QString& Empresa,
                                const QString& TipoRegistro, const QStringList& Datos);

} // namespace fw::production
